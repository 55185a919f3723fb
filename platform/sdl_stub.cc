// Keeps the shell library non-empty before any shell source exists.
