#pragma once
// A TFont onto a Qt widget: face, character height, and the text colour
// unless it is the system's.
#include "platform/vcl/Forms.h"

class QWidget;

void ApplyFontTo(QWidget& widget, const TFont& font);
