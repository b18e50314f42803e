#pragma once
// The lock file that says a document is open for editing, as LibreOffice
// writes and reads it: ".~lock.NAME#" beside the document NAME, holding one
// entry of five fields, each ',' ';' and '\' in them escaped with '\', the
// fields parted by ',' and the entry closed by ';':
//
//   user's name,login,host,DD.MM.YYYY HH:MM,profile address;
//
// The user's name may be empty (LibreOffice's own is, until one is set in
// its options); the date is local time; the profile address is a file URL of
// the program's settings folder, which tells programs and users apart on one
// host.
//
// While Quillet holds a lock it keeps the file open with an flock() on it,
// so that a lock of its own whose process is gone (a crash, kill -9, a power
// cut) is told apart from one in use: same host, same profile address, and no
// flock held. Such a lock is taken over without a word.
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

struct LockOwner {
  std::string name;
  std::string login;
  std::string host;
  std::string date;
  std::string profile;

  /// Whom to name to the user: the name, else the login, else "unknown".
  std::string who() const;
  bool operator==(const LockOwner&) const = default;
};

/// ".~lock.NAME#" in the folder of `document`.
std::string lockFilePath(const std::string& document);

/// The entry as LibreOffice writes it (no line end after the ';').
std::string formatLockEntry(const LockOwner& owner);
/// The entry's fields; nullopt when the text holds no complete entry of five
/// fields. Text after the first entry is ignored.
std::optional<LockOwner> parseLockEntry(std::string_view text);

/// "DD.MM.YYYY HH:MM" in local time.
std::string lockDate(long long secondsSinceEpoch);
/// "file://" and `folder` with the characters a URL path may not hold
/// percent-encoded.
std::string fileUrl(const std::string& folder);

/// This process's user: the name from the account's full name, the login,
/// the host, the date now, and `profile`.
LockOwner currentLockOwner(const std::string& profile);

/// A lock taken on a document; released (its file removed) when it goes.
class DocumentLock {
 public:
  enum class Outcome {
    Taken,        ///< the lock is ours: written, or taken over from a stale one of ours
    NotWritable,  ///< no lock can be written there (a read-only folder or medium)
    HeldByOther,  ///< someone else's lock is in the way: see other()
  };

  DocumentLock() = default;
  ~DocumentLock();
  DocumentLock(DocumentLock&& from) noexcept;
  DocumentLock& operator=(DocumentLock&& from) noexcept;
  DocumentLock(const DocumentLock&) = delete;
  DocumentLock& operator=(const DocumentLock&) = delete;

  /// Tries to lock `document` for `me`, first letting go of any lock held.
  Outcome take(const std::string& document, const LockOwner& me);
  /// Removes the lock file, if it is still the one written, and lets go.
  void release();

  bool held() const { return fd_ >= 0; }
  /// The lock file's path while held.
  const std::string& path() const { return path_; }
  /// The owner the lock in the way names (fields empty for one that cannot
  /// be read); set by take() when it answers HeldByOther.
  const LockOwner& other() const { return other_; }

 private:
  Outcome takeOver(int fd, const std::string& path, const LockOwner& me);

  int fd_ = -1;
  std::string path_;
  LockOwner other_;
};

}  // namespace quillet
