#pragma once

class QMenu;
class QWidget;

namespace vex {

class Transliteration;

// Rewrites every text of the window in Latin letters once, at start-up: captions, hints,
// page names, menu items (the tray menu and every submenu included), list choices and memo
// texts. Edits and list boxes keep theirs: those are the user's data.
void translitUi(QWidget* window, QMenu* trayMenu, const Transliteration& translit);

} // namespace vex
