/*
 * While the object lives, removes CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH and CAP_FOWNER from this
 * process's effective capability set, so file permission checks apply to the process even with
 * those capabilities held. The destructor puts back the saved effective sets.
 */
#include "support/scratch_dir.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vex::test {

namespace {

constexpr unsigned OverrideCaps =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 capability data is two 32-bit words, and pid 0 in the header means this process.
  return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

} // namespace

WithoutPermissionOverride::WithoutPermissionOverride() {
  __user_cap_data_struct data[2]{};
  if (!capabilities(data, false)) return;
  m_savedEffective[0] = data[0].effective;
  m_savedEffective[1] = data[1].effective;
  // All three capability numbers are below 32, so they sit in data[0] and data[1] is left
  // unchanged.
  data[0].effective &= ~OverrideCaps;
  m_changed = capabilities(data, true);
}

WithoutPermissionOverride::~WithoutPermissionOverride() {
  // Restores only when capset succeeded, and keeps the current permitted and inheritable sets.
  if (!m_changed) return;
  __user_cap_data_struct data[2]{};
  if (!capabilities(data, false)) return;
  data[0].effective = m_savedEffective[0];
  data[1].effective = m_savedEffective[1];
  capabilities(data, true);
}

} // namespace vex::test
