#pragma once
// The book password. Once it is known in a run, the open book keeps only the key made
// from it (see BookKey). A file of the verifier layout brings a salted Argon2id
// verifier instead (libsodium's encoded string, zero-padded to VerifierSize bytes),
// kept until the password is typed; the cost is part of the stored string, so a
// verifier is checked at whatever cost it was made with.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>

#include "core/book_key.h"
#include "core/secure_text.h"
#include "platform/message_box.h"
#include "platform/state_binding.h"

namespace core {

inline constexpr std::size_t VerifierSize = 128;
using Verifier = std::array<char, VerifierSize>;


// At most this many characters in a book password.
inline constexpr std::size_t MaxPasswordCharacters = 25;

// Program-wide state of the open book.
struct BookPasswordState {
    std::optional<BookKey> Key;                // made when the password was typed or set
    std::optional<Verifier> PasswordVerifier;  // from the file, while there is no key
    bool PasswordRequired = false;             // asked for when the book is opened
    SecureText PendingPassword;                // accepted by the password dialog, not yet in force
};
BookPasswordState& BookPassword();
// No key, no verifier, not required (a new book object, the start of every Load).
void ClearBookPassword();
// The book has a password: a key or a verifier.
bool HasBookPassword();
// The typed text is the book password (checked against the key, or else the verifier).
bool BookPasswordMatches(const SecureText& typed);

// A verifier of the password with a fresh salt; none when hashing fails (for lack of
// memory, or limits libsodium refuses).
std::optional<Verifier> MakeVerifier(const SecureText& password,
                                     unsigned long long opslimit = KeyOpsLimit,
                                     std::size_t memlimit = KeyMemLimit);
// An Argon2id string ending within the bytes, zero after its end, with a cost no
// higher than libsodium's SENSITIVE limits (so a hostile file cannot stall a check).
bool IsWellFormedVerifier(const Verifier& verifier);
bool IsBlankVerifier(const Verifier& verifier);
// Constant-time check; false for a verifier that is not well formed.
bool VerifierMatches(const Verifier& verifier, const SecureText& typed);

// Shows the password prompt and answers the typed text, or none when it was left any
// way other than OK. The windowed layer installs it; without one, every prompt is
// answered with none.
using PasswordEntry = std::function<std::optional<SecureText>()>;
// Installs a prompt while it lives.
struct PasswordEntryTag;
using ScopedPasswordEntry = platform::ScopedHook<PasswordEntryTag, PasswordEntry>;

// What a check of a typed password found.
enum class PasswordCheck {
    Accepted,
    Wrong,
    Stop,  // no further try makes sense; the check has told the user why
};
using PasswordChecker = std::function<PasswordCheck(const SecureText& typed)>;
enum class PromptResult {
    Accepted,
    Refused,  // three tries failed (Esc counts as one); the user was told
    Stopped,  // the check stopped
};
// Up to three prompts for the password of the book being opened. Each typed text
// goes to `check` and is wiped right after; a wrong one is told "Try again" through
// `tell`, and so are three failed tries.
PromptResult AskForBookPassword(const PasswordChecker& check, const platform::MessageSink& tell = {});

// One prompt for the open book's password. True at once when the book is not
// protected; false after a wrong password (with a message) or Esc (without).
bool AskBookPassword(const platform::MessageSink& tell = {});

// The OK checks of the password dialog, in order; true when the new password is
// accepted. The old password is checked with BookPasswordMatches. PendingPassword
// takes the new text once it is known to be non-empty and is emptied again on any
// error.
bool CheckPasswordChange(const SecureText& oldPassword, const SecureText& newPassword,
                         const SecureText& confirmation, bool noOldPassword);
inline constexpr const char* PasswordChangeErrorText = "Error setting password. Try again.";

// Puts PendingPassword into force as a key with a fresh salt and erases it.
// True when there was nothing to do or it succeeded; when the key cannot be made the
// user is told (through `tell`) and the password stays as it was.
bool ApplyPendingPassword(const platform::MessageSink& tell, unsigned long long opslimit = KeyOpsLimit,
                          std::size_t memlimit = KeyMemLimit);

}  // namespace core
