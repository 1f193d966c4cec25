// A process-wide slot holding an integer and a pointer to another integer.
#pragma once

// Stores both; a null pointer empties the slot.
void CcSetValueSlot(int value, int* pointer);
// Copies the integer behind the stored pointer into out: 1, or 0 when no
// pointer is stored or out is null.
int CcGetValueSlot(int* out);
// The library's spare entry point: does nothing and gives 0.
int CcSpareEntry();
