#pragma once

#include "texts/exact_texts.h"
#include "ui/platform/canvas.h"

// Draws a table of texts into an owner-drawn control: the header row on a shaded band, then one row per line, the
// first column flush left as a name and the others flush right as figures, as the runner pads them. A table too wide
// for the control on one line a row breaks its ranges ("low ~ high") after the "~". The row `markedRow` (counted
// after the header; -1 for none) is shaded.
void DrawTextTable(platform::Canvas& canvas, const TextTable& table, int markedRow);
