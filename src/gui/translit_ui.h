#pragma once

class QWidget;

namespace vex {

class Transliteration;

// Rewrites every text of the window in Latin letters once, at start-up: captions, hints,
// page names, menu items, list choices and memo texts. Edits and list boxes keep theirs:
// those are the user's data.
void translitUi(QWidget* window, const Transliteration& translit);

} // namespace vex
