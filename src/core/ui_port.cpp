#include "core/ui_port.h"

namespace vex {

int answerCode(Button b) {
  switch (b) {
  case Button::Ok: return answer::Ok;
  case Button::Cancel: return answer::Cancel;
  case Button::Ignore: return answer::Ignore;
  case Button::Yes: return answer::Yes;
  case Button::No: return answer::No;
  }
  return answer::Cancel;
}

} // namespace vex
