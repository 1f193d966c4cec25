// The C library tokenizer with per-thread state.
#pragma once

// strtok semantics, with the position kept per thread: a null text continues
// the calling thread's last tokenization. Null when the delimiters or the
// context pointer is null (the context is only tested, never used), or when
// there is nothing to continue.
char* CcStrTok(char* text, const char* delimiters, char** context);
