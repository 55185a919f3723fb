// The replay driver under node plays no sound: the clip is opened as
// silence of its length, as the native driver's silent device hears it.
Module['qebNoSound'] = true;
