// The headers parsed during one package-manager call, kept by their exact
// text: an install reads each package file's header twice (the selection,
// then the open pass), and copying a tree costs a fraction of parsing its
// text again. The second reader takes the kept tree itself, so that a large
// header is neither copied twice nor held twice. The text is compared
// whole, so a file that changed in between is parsed anew. Kept only while
// an FPMHeaderCacheScope lives (any thread); the last one to end empties it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CcString;
class MarkupNode;

class FPMHeaderCacheScope {
public:
    FPMHeaderCacheScope();
    ~FPMHeaderCacheScope();
    FPMHeaderCacheScope(const FPMHeaderCacheScope&) = delete;
    FPMHeaderCacheScope& operator=(const FPMHeaderCacheScope&) = delete;
};

// The tree kept for exactly this text, handed over to the caller (the
// cache keeps it no longer), or null when none is kept (or outside a
// scope).
MarkupNode* FPMTakeCachedHeader(const char* text, size_t length);
// The root element's name of the tree kept for exactly this text: false
// when none is kept.
bool FPMCachedHeaderName(const char* text, size_t length, std::string& name);
// Keeps root (taking it over) as the tree of text, within the cache's
// bounds; outside a scope, or beyond them, root is deleted. The text is
// taken over too (text is left empty): a large header's text is not copied.
void FPMKeepHeader(CcString& text, MarkupNode* root);
// The texts kept now, newest first (none outside a scope): a reader may
// compare what it reads with them as it goes instead of holding a second
// copy. A text stays valid while held here, even once its tree is taken.
std::vector<std::shared_ptr<const CcString>> FPMKeptHeaderTexts();
