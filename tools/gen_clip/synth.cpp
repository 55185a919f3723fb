#include "tools/gen_clip/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace qeb::clip {

namespace {

constexpr double kRate = 22050.0;
constexpr double kPi = 3.14159265358979323846;

// The clip's own sample at t ms (the decoder adds its delay to it).
std::size_t At(int ms) { return static_cast<std::size_t>(ms) * 3 * 576 / 78; }

// Each sound begins 9 ms after its place, and has died away well before the
// next place. The coder spreads the noise of an onset back over its shortest
// analysis window, 192 samples (8.7 ms); starting any earlier would put that
// smear at the end of the neighbour's play.
constexpr double kOnset = 0.009;

enum class Wave { Pulse, Triangle, Noise };

struct Tone {
  double start = 0;        // seconds after the sound's onset
  double hold = 0.1;       // seconds until the release begins
  double f0 = 440;         // Hz (for noise: the low-pass corner)
  double f1 = 0;           // if set, glides there exponentially over the hold
  Wave wave = Wave::Pulse;
  double duty = 0.5;
  double gain = 0.2;
  double attack = 0.003;   // raised-cosine rise
  double decay = 0.08;     // time constant from the peak towards the sustain
  double sustain = 0.6;
  double release = 0.03;   // raised-cosine fall after the hold
  double vibrato_hz = 0;
  double vibrato_cents = 0;
  double vibrato_delay = 0;  // seconds before the vibrato fades in
  std::uint32_t seed = 1;    // noise
};

double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Midi numbers by name, enough for the tunes.
enum : int {
  E2 = 40, G2 = 43, A2 = 45, B2 = 47,
  C3 = 48, D3 = 50, E3 = 52, F3 = 53, G3 = 55, Gs3 = 56, A3 = 57, B3 = 59,
  C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, Gs4 = 68, A4 = 69, As4 = 70, B4 = 71,
  C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, B5 = 83,
  C6 = 84, D6 = 86, E6 = 88, F6 = 89, G6 = 91
};

double Envelope(const Tone& t, double time) {
  auto rise_and_decay = [&](double x) {
    if (x < t.attack) return 0.5 - 0.5 * std::cos(kPi * x / t.attack);
    return t.sustain + (1.0 - t.sustain) * std::exp(-(x - t.attack) / t.decay);
  };
  double level = rise_and_decay(std::min(time, t.hold));
  if (time > t.hold) {
    const double x = (time - t.hold) / t.release;
    level *= x >= 1.0 ? 0.0 : 0.5 + 0.5 * std::cos(kPi * x);
  }
  return level;
}

// Harmonics fade out towards this frequency, so nothing folds back from
// above the Nyquist frequency and no harmonic switches on or off abruptly
// while a tone glides.
constexpr double kBandTop = 9000.0;

double HarmonicWeight(double f) {
  constexpr double kFadeFrom = 0.7 * kBandTop;
  if (f <= kFadeFrom) return 1.0;
  if (f >= kBandTop) return 0.0;
  return 0.5 + 0.5 * std::cos(kPi * (f - kFadeFrom) / (kBandTop - kFadeFrom));
}

// One sample of a band-limited pulse or triangle at phase theta: a sum of
// cosines, each harmonic by the Chebyshev recurrence.
double Oscillator(const Tone& t, double theta, double f) {
  const double c1 = std::cos(theta);
  double prev = 1.0, cur = c1, sum = 0.0;
  // A pulse of duty d has cosine terms 2 sin(k pi d) / (k pi); scaled so its
  // larger excursion is 1. A triangle has 8 / (pi k)^2 on the odd harmonics.
  const double pulse_scale = 1.0 / (2.0 * std::max(t.duty, 1.0 - t.duty));
  for (int k = 1; k * f < kBandTop; ++k) {
    double c = 0.0;
    if (t.wave == Wave::Pulse) {
      c = 2.0 * std::sin(k * kPi * t.duty) / (k * kPi) * 2.0 * pulse_scale;
    } else if (k % 2 == 1) {
      c = 8.0 / (kPi * kPi * k * k);
    }
    sum += c * HarmonicWeight(k * f) * cur;
    const double next = 2.0 * c1 * cur - prev;
    prev = cur;
    cur = next;
  }
  return sum;
}

void Render(std::vector<float>& out, std::size_t origin, const Tone& t) {
  const std::size_t begin = origin + static_cast<std::size_t>(std::lround((kOnset + t.start) * kRate));
  const auto length = static_cast<std::size_t>(std::ceil((t.hold + t.release) * kRate));
  double theta = 0.0;
  std::uint32_t seed = t.seed;
  double lowpassed = 0.0, previous = 0.0;
  const double pole = std::exp(-2.0 * kPi * t.f0 / kRate);
  for (std::size_t n = 0; n < length && begin + n < out.size(); ++n) {
    const double time = static_cast<double>(n) / kRate;
    double value;
    if (t.wave == Wave::Noise) {
      seed = seed * 1664525u + 1013904223u;
      const double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
      lowpassed = (1.0 - pole) * white + pole * lowpassed;
      // The difference takes the rumble out: a crack, not a thump.
      value = 2.5 * (lowpassed - 0.6 * previous);
      previous = lowpassed;
    } else {
      double f = t.f0;
      if (t.f1 > 0) f *= std::pow(t.f1 / t.f0, std::min(time, t.hold) / t.hold);
      if (t.vibrato_cents > 0 && time > t.vibrato_delay) {
        const double fade_in = std::min(1.0, (time - t.vibrato_delay) / 0.1);
        f *= std::pow(2.0, fade_in * t.vibrato_cents / 1200.0 *
                               std::sin(2.0 * kPi * t.vibrato_hz * (time - t.vibrato_delay)));
      }
      value = Oscillator(t, theta, f);
      theta = std::fmod(theta + 2.0 * kPi * f / kRate, 2.0 * kPi);
    }
    out[begin + n] += static_cast<float>(value * t.gain * Envelope(t, time));
  }
}

// A short bright blip with a little drop in pitch: the ball on a wall.
void Bounce(std::vector<float>& out, std::size_t at) {
  Tone blip;
  blip.hold = 0.030; blip.release = 0.022;
  blip.f0 = 1320; blip.f1 = 1000; blip.duty = 0.25;
  blip.gain = 0.42; blip.attack = 0.003; blip.decay = 0.018; blip.sustain = 0.0;
  Render(out, at, blip);
  Tone body = blip;
  body.wave = Wave::Triangle; body.f0 = 660; body.f1 = 500; body.gain = 0.35;
  Render(out, at, body);
}

// A crack of noise and two quick rising notes: a brick struck.
void BrickHit(std::vector<float>& out, std::size_t at) {
  Tone crack;
  crack.wave = Wave::Noise; crack.f0 = 5000; crack.seed = 12345;
  crack.hold = 0.016; crack.release = 0.014; crack.gain = 0.35;
  crack.attack = 0.004; crack.decay = 0.010; crack.sustain = 0.0;
  Render(out, at, crack);
  Tone first;
  first.hold = 0.030; first.release = 0.008; first.f0 = Note(B5); first.duty = 0.5;
  first.gain = 0.22; first.attack = 0.0015; first.decay = 0.05; first.sustain = 0.7;
  Render(out, at, first);
  Tone second = first;
  second.start = 0.034; second.f0 = Note(E6); second.hold = 0.045; second.release = 0.025;
  second.decay = 0.03; second.sustain = 0.2; second.attack = 0.002;
  Render(out, at, second);
}

struct Step {
  int note;
  int steps;
};

// A line of notes, one after the other, each released just before the next.
void Line(std::vector<float>& out, std::size_t at, double step, std::initializer_list<Step> notes,
          const Tone& voice, double from = 0.0) {
  double time = from;
  for (const Step& s : notes) {
    Tone t = voice;
    t.start = time;
    t.f0 = Note(s.note);
    t.hold = s.steps * step - 0.4 * voice.release;
    Render(out, at, t);
    time += s.steps * step;
  }
}

// Rising arpeggios through C, D minor, E minor, F and G to a held C chord:
// the board is ready.
void BoardStart(std::vector<float>& out, std::size_t at) {
  constexpr double kStep = 0.11;
  Tone lead;
  lead.duty = 0.25; lead.gain = 0.22; lead.attack = 0.005; lead.decay = 0.06;
  lead.sustain = 0.55; lead.release = 0.025;
  Line(out, at, kStep,
       {{C5, 1}, {E5, 1}, {G5, 1}, {C6, 1}, {D5, 1}, {F5, 1}, {A5, 1}, {D6, 1},
        {E5, 1}, {G5, 1}, {B5, 1}, {E6, 1}, {F5, 1}, {A5, 1}, {C6, 1}, {F6, 1},
        {G5, 1}, {B5, 1}, {D6, 1}},
       lead);
  Tone echo = lead;  // the same line an octave down, softer, for body
  echo.duty = 0.5; echo.gain = 0.08;
  Line(out, at, kStep,
       {{C4, 1}, {E4, 1}, {G4, 1}, {C5, 1}, {D4, 1}, {F4, 1}, {A4, 1}, {D5, 1},
        {E4, 1}, {G4, 1}, {B4, 1}, {E5, 1}, {F4, 1}, {A4, 1}, {C5, 1}, {F5, 1},
        {G4, 1}, {B4, 1}, {D5, 1}},
       echo);
  Tone bass;
  bass.wave = Wave::Triangle; bass.gain = 0.38; bass.attack = 0.008; bass.decay = 0.2;
  bass.sustain = 0.7; bass.release = 0.03;
  Line(out, at, kStep, {{C3, 4}, {D3, 4}, {E3, 4}, {F3, 4}, {G3, 3}}, bass);

  // The final chord, with a little vibrato on the top note.
  const double chord = 19 * kStep;
  Tone top = lead;
  top.start = chord; top.f0 = Note(C6); top.hold = 0.5; top.release = 0.18;
  top.decay = 0.25; top.sustain = 0.6; top.gain = 0.24;
  top.vibrato_hz = 6.0; top.vibrato_cents = 18; top.vibrato_delay = 0.12;
  Render(out, at, top);
  Tone inner = top;
  inner.duty = 0.5; inner.gain = 0.09; inner.vibrato_cents = 0;
  for (int n : {E5, G5}) {
    inner.f0 = Note(n);
    Render(out, at, inner);
  }
  Tone root = bass;
  root.start = chord; root.f0 = Note(C3); root.hold = 0.5; root.release = 0.18; root.decay = 0.3;
  Render(out, at, root);
}

// A sad little slide: three falling semitones and a wobbling fall.
void LifeLost(std::vector<float>& out, std::size_t at) {
  Tone voice;
  voice.duty = 0.5; voice.gain = 0.2; voice.attack = 0.008; voice.decay = 0.08;
  voice.sustain = 0.7; voice.release = 0.02;
  Line(out, at, 0.12, {{B4, 1}, {As4, 1}, {A4, 1}}, voice);
  Tone fall = voice;
  fall.start = 0.36; fall.f0 = Note(Gs4); fall.f1 = Note(Gs3); fall.hold = 0.15;
  fall.release = 0.045; fall.decay = 0.12; fall.sustain = 0.5;
  fall.vibrato_hz = 9.0; fall.vibrato_cents = 45; fall.vibrato_delay = 0.0;
  Render(out, at, fall);
  Tone under = voice;
  under.wave = Wave::Triangle; under.gain = 0.3;
  Line(out, at, 0.12, {{B3, 1}, {As4 - 12, 1}, {A3, 1}}, under);
  Tone under_fall = fall;
  under_fall.wave = Wave::Triangle; under_fall.gain = 0.3;
  under_fall.f0 = Note(Gs3); under_fall.f1 = Note(Gs3 - 12);
  Render(out, at, under_fall);
}

// A slow falling line in A minor down to a long low A: the game is over.
void GameOver(std::vector<float>& out, std::size_t at) {
  constexpr double kStep = 0.25;
  Tone lead;
  lead.duty = 0.5; lead.gain = 0.17; lead.attack = 0.01; lead.decay = 0.25;
  lead.sustain = 0.55; lead.release = 0.05;
  lead.vibrato_hz = 5.0; lead.vibrato_cents = 14; lead.vibrato_delay = 0.15;
  Line(out, at, kStep,
       {{E5, 2}, {D5, 1}, {C5, 1}, {B4, 2}, {A4, 2}, {F4, 1}, {E4, 1}, {D4, 1}, {B3, 1}}, lead);
  Tone last = lead;
  last.start = 12 * kStep; last.f0 = Note(A3); last.hold = 0.7; last.release = 0.28;
  last.decay = 0.35; last.sustain = 0.45;
  Render(out, at, last);
  Tone alto = lead;  // a soft triangle a third or so under the line
  alto.wave = Wave::Triangle; alto.gain = 0.16; alto.vibrato_cents = 0;
  Line(out, at, kStep,
       {{C5, 2}, {B4, 1}, {A4, 1}, {Gs4, 2}, {E4, 2}, {D4, 1}, {C4, 1}, {B3, 1}, {Gs3, 1}}, alto);
  Tone bass;
  bass.wave = Wave::Triangle; bass.gain = 0.36; bass.attack = 0.006; bass.decay = 0.4;
  bass.sustain = 0.6; bass.release = 0.06;
  Line(out, at, kStep, {{A2, 4}, {E2, 4}, {D3 - 12, 2}, {E2, 2}}, bass);
  Tone low = bass;
  low.start = 12 * kStep; low.f0 = Note(A2); low.hold = 0.7; low.release = 0.28;
  Render(out, at, low);
}

}  // namespace

std::vector<float> SynthesiseSounds() {
  std::vector<float> out(kClipSamples, 0.0f);
  Bounce(out, At(0));
  // 80 to 200 ms stays silent: nothing in the game plays it.
  BrickHit(out, At(200));
  BoardStart(out, At(336));
  LifeLost(out, At(3300));
  GameOver(out, At(3900));
  return out;
}

}  // namespace qeb::clip
