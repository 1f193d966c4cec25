// The headers parsed during one package-manager call, kept by their exact
// text: an install reads each package file's header several times (the
// bundle check, the selection, the open pass), and copying a tree costs a
// fraction of parsing its text again. The text is compared whole, so a file
// that changed in between is parsed anew. Kept only while an
// FPMHeaderCacheScope lives (any thread); the last one to end empties it.
#pragma once

#include <cstddef>
#include <string>

class MarkupNode;

class FPMHeaderCacheScope {
public:
    FPMHeaderCacheScope();
    ~FPMHeaderCacheScope();
    FPMHeaderCacheScope(const FPMHeaderCacheScope&) = delete;
    FPMHeaderCacheScope& operator=(const FPMHeaderCacheScope&) = delete;
};

// A copy of the tree parsed from exactly this text (owned by the caller),
// or null when none is kept (or outside a scope, or out of memory).
MarkupNode* FPMCachedHeader(const char* text, size_t length);
// The root element's name of the tree kept for exactly this text: false
// when none is kept.
bool FPMCachedHeaderName(const char* text, size_t length, std::string& name);
// Keeps root (taking it over) as the tree of text, within the cache's
// bounds; outside a scope, or beyond them, root is deleted.
void FPMKeepHeader(const char* text, size_t length, MarkupNode* root);
