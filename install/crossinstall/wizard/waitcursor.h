// The wizards' wait cursor: one application override at most, so that the
// controllers' unpaired set and restore calls never stack up.
#pragma once

void ShowWaitCursor();
void RestoreCursor();
