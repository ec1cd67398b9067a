#pragma once

#include <string>
#include <vector>

namespace vex::platform {

// Programs are started from argument vectors, without a shell, so a path reaches the program
// as it is, whatever characters it holds. Only a command line a user typed as one text (the
// program run after an update, an editor in $VISUAL or $EDITOR) is split into arguments. On
// Windows a program gets one command line: the vector is joined by joinCommandLine, which
// the program's start-up code splits back into the same arguments.

// How a started program's window shows on Windows: a show-window value (1 normal, 7
// minimised...), or hidden, and the title of the console window a console program gets.
// Elsewhere a started program gets no window of the starter's making, and these are not used.
struct WindowShow {
  int showMode = 1;
  bool hidden = false;
  std::string title;
};

// Starts a program with its arguments without waiting. False when it could not be started.
bool startDetached(const std::vector<std::string>& argv, const WindowShow& show = {});

// Starts a program with its arguments and waits for it to end; its exit code, or -1 when it
// could not be started. A program ended by a signal gives 128 + the signal number; on
// Windows one ended by an exception gives its status code without the top bit, which would
// make it negative.
int runAndWait(const std::vector<std::string>& argv, const WindowShow& show = {});

// Splits a command line the user typed by the rules of Windows command lines: blanks and tabs
// separate arguments, double quotes group (and are dropped); a backslash stands for itself
// except before a double quote, where 2n backslashes give n and a grouping quote, 2n+1 give n
// and a literal quote.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

// The arguments as one readable line that splitCommandLine reads back into the same
// arguments: for the log, and for a program path put into a command line the user edits.
std::string joinCommandLine(const std::vector<std::string>& argv);

// Opens a text file for reading or editing without waiting: on Windows in Notepad, else in
// $VISUAL or $EDITOR when set, else with the desktop's opener (xdg-open).
bool openTextFile(const std::string& path);

// Shows a text file to the user who started the program. On Windows as openTextFile: Notepad
// opens its own window, from a console too. Elsewhere from a terminal (standard input and
// output are one) a terminal editor runs in it and is waited for: $VISUAL, $EDITOR, or the
// first of sensible-editor, editor, nano and vi on PATH; otherwise, or when none of them
// starts, as openTextFile. False when nothing could show it, with the programs tried in
// `whyNot`, in words for the user.
bool showTextFile(const std::string& path, std::string& whyNot);

// Opens a web address in the desktop's browser, or a file in the program the desktop keeps
// for its type: xdg-open, on Windows the shell's "open".
bool openUrl(const std::string& url);

} // namespace vex::platform
