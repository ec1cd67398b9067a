#pragma once

#include <string>
#include <vector>

namespace vex {

// The add and delete buttons of a list setting. Adding asks for one entry and appends it
// trimmed, unless it is empty or (where duplicates are refused) already listed in any
// letter case; deleting removes the selected entry.
struct ListEditor {
  const char* list;
  const char* addButton;
  const char* deleteButton;
  const char* caption; // of the input box
  const char* prompt;
  bool refuseDuplicates = true;
  bool webAddress = false; // entries are URLs: "http://" put in front, backslashes become "/"
  bool browseFiles = false; // adding offers a file dialog beside typing the name
};

const std::vector<ListEditor>& listEditors();

// The list after adding the typed text by the editor's rules; unchanged when it adds nothing.
std::vector<std::string> withAddedEntry(const ListEditor& editor, std::vector<std::string> items,
                                        const std::string& typed);

} // namespace vex
