/*
 * Restricts files and folders to the current user and the local SYSTEM account, and checks whether
 * that is already so, through Windows security descriptors. The process's user and default-owner
 * SIDs are read from its access token once and kept for the life of the process. The SYSTEM SID is
 * built again at each use. makeOwnerOnly writes a protected list with two full-access entries.
 * isOwnerOnly accepts a protected list whose allowed entries name only those two accounts.
 */
#include "platform/win32/owner_only.h"

#include <windows.h>

#include <aclapi.h>

#include <vector>

namespace vex::platform::win32 {
namespace {

// One piece of information about this process's access token, as the raw bytes the system
// gave; empty when it cannot be read.
std::vector<unsigned char> tokenInformation(TOKEN_INFORMATION_CLASS kind) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  ::GetTokenInformation(token, kind, nullptr, 0, &size);
  std::vector<unsigned char> data(size);
  if (size == 0 || !::GetTokenInformation(token, kind, data.data(), size, &size)) data.clear();
  ::CloseHandle(token);
  return data;
}

// The SIDs this process acts as: the user, and the default owner of what it creates.
struct ProcessSids {
  std::vector<unsigned char> user = tokenInformation(TokenUser);
  std::vector<unsigned char> owner = tokenInformation(TokenOwner);
  // The SID pointer points into the same buffer, so it is valid only while user lives.
  PSID userSid() const { return user.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid; }
  PSID ownerSid() const { return owner.empty() ? nullptr : reinterpret_cast<const TOKEN_OWNER*>(owner.data())->Owner; }
};

const ProcessSids& processSids() {
  // Initialised once, on the first call, in a thread-safe way.
  static const ProcessSids sids;
  return sids;
}

struct SystemSid {
  SystemSid() {
    DWORD size = sizeof bytes;
    valid = ::CreateWellKnownSid(WinLocalSystemSid, nullptr, bytes, &size);
  }
  PSID sid() { return valid ? bytes : nullptr; }
  BYTE bytes[SECURITY_MAX_SID_SIZE];
  bool valid = false;
};

// A null SID on either side never matches, so a token that could not be read grants nothing.
bool sameSid(PSID a, PSID b) { return a && b && ::EqualSid(a, b); }

} // namespace

bool makeOwnerOnly(const std::wstring& path, bool folder) {
  SystemSid system;
  const PSID user = processSids().userSid();
  if (!user || !system.sid()) return false;
  // The header plus two allowed entries, each sized for the largest possible SID.
  const DWORD aclSize = sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE);
  std::vector<unsigned char> buffer(aclSize);
  auto* acl = reinterpret_cast<ACL*>(buffer.data());
  // For a folder, both entries pass down to the files and subfolders created inside it.
  const DWORD inheritance = folder ? OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE : 0;
  if (!::InitializeAcl(acl, aclSize, ACL_REVISION) ||
      !::AddAccessAllowedAceEx(acl, ACL_REVISION, inheritance, FILE_ALL_ACCESS, user) ||
      !::AddAccessAllowedAceEx(acl, ACL_REVISION, inheritance, FILE_ALL_ACCESS, system.sid()))
    return false;
  // The protected flag stops entries inherited from the parent folder from being added, so only
  // the user and SYSTEM remain.
  const DWORD result = ::SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                               nullptr, acl, nullptr);
  ::SetLastError(result);
  return result == ERROR_SUCCESS;
}

bool isOwnerOnly(const std::wstring& path) {
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                              &descriptor) != ERROR_SUCCESS)
    return false;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  // A missing list lets everyone in; an inherited one is the folder's, which others may share.
  bool ownerOnly =
      acl && ::GetSecurityDescriptorControl(descriptor, &control, &revision) && (control & SE_DACL_PROTECTED) != 0;
  SystemSid system;
  // A null or unprotected list leaves ownerOnly false before the loop reads acl. Denied entries
  // only take access away, so they pass.
  for (DWORD i = 0; ownerOnly && i < acl->AceCount; ++i) {
    void* entry = nullptr;
    if (!::GetAce(acl, i, &entry)) {
      ownerOnly = false;
    } else if (static_cast<ACE_HEADER*>(entry)->AceType == ACCESS_ALLOWED_ACE_TYPE) {
      const PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart;
      ownerOnly = sameSid(sid, processSids().userSid()) || sameSid(sid, system.sid());
    } else if (static_cast<ACE_HEADER*>(entry)->AceType != ACCESS_DENIED_ACE_TYPE) {
      ownerOnly = false; // object and callback entries may allow someone else
    }
  }
  ::LocalFree(descriptor);
  return ownerOnly;
}

bool isOwnedByCurrentUser(const std::wstring& path) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  // The token's default owner counts as well as the user, since things this process creates may be
  // owned by it.
  const bool ours = sameSid(owner, processSids().userSid()) || sameSid(owner, processSids().ownerSid());
  ::LocalFree(descriptor);
  return ours;
}

} // namespace vex::platform::win32
