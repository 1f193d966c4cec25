// Which element names the markup can carry.
#pragma once

// True when the loader reads "<name>" back as an element of that name: a
// name of Latin-1 name characters, optionally two such names joined by one
// colon.
bool MarkupIsElementName(const char* name);
