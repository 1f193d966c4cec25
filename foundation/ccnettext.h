// Small text tests of the network layer.
#pragma once

// True when both texts are given and equal ignoring case.
bool NetSameTextNoCase(const char* a, const char* b);
