#pragma once

#include "app/engine.h"
#include "platform/launcher.h"

#include <functional>
#include <string>

namespace vex {

// How the switches show files and pages; tests put their own.
struct Openers {
  std::function<bool(const std::string&)> textFile = platform::openTextFile;
  std::function<bool(const std::string&)> url = platform::openUrl;
};

// "-first": the read-me, the offer of transliteration where the system cannot show
// Cyrillic, and the offer to look for news.
void firstRunGreeting(Engine& engine, const Openers& openers, bool systemShowsCyrillic);

// "-reset": asks, and on Yes deletes the settings file of the folder the stored choice
// names; true when it was deleted.
bool resetSettings(Engine& engine);

// "-log": the log file the settings name, or the default one beside them.
std::string logFileToOpen(const Engine& engine);

// The system's text encoding is Windows-1251, so Cyrillic shows without transliteration.
bool systemUsesCp1251();

} // namespace vex
