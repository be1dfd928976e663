#pragma once
// The book password: the open book keeps only a salted Argon2id verifier of it
// (libsodium's encoded string, zero-padded to VerifierSize bytes). The cost is part
// of the stored string, so a verifier is checked at whatever cost it was made with.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>

#include "core/secure_text.h"

class QWidget;

namespace core {

inline constexpr std::size_t VerifierSize = 128;
using Verifier = std::array<char, VerifierSize>;

// The cost of every verifier the program makes: libsodium's MODERATE limits.
inline constexpr unsigned long long VerifierOpsLimit = 3;
inline constexpr std::size_t VerifierMemLimit = 268435456;

// At most this many characters in a book password.
inline constexpr std::size_t MaxPasswordCharacters = 25;

// Program-wide state of the open book.
struct BookPasswordState {
    std::optional<Verifier> PasswordVerifier;  // none: the book has no password
    bool PasswordRequired = false;             // asked for when the book is opened
    SecureText PendingPassword;                // accepted by the password dialog, not yet in force
};
BookPasswordState& BookPassword();
// No verifier, not required (a new book object, the start of every Load).
void ClearBookPassword();

// A verifier of the password with a fresh salt; none when hashing fails (for lack of
// memory, or limits libsodium refuses).
std::optional<Verifier> MakeVerifier(const SecureText& password,
                                     unsigned long long opslimit = VerifierOpsLimit,
                                     std::size_t memlimit = VerifierMemLimit);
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
// Installs the prompt; returns the one it replaces.
PasswordEntry SetPasswordEntry(PasswordEntry entry);

// One prompt for the open book's password. True at once when the book is not
// protected; false after a wrong password (with a message) or Esc (without).
bool AskBookPassword();

// The OK checks of the password dialog, in order; true when the new password is
// accepted. PendingPassword takes the new text once it is known to be non-empty and
// is emptied again on any error.
bool CheckPasswordChange(const SecureText& oldPassword, const SecureText& newPassword,
                         const SecureText& confirmation, bool noOldPassword,
                         const std::optional<Verifier>& verifier);
inline constexpr const char* PasswordChangeErrorText = "Error setting password. Try again.";

// Puts PendingPassword into force as a verifier with a fresh salt and erases it.
// True when there was nothing to do or it succeeded; when hashing fails the user is
// told (boxes owned by `owner`) and the password stays as it was.
bool ApplyPendingPassword(QWidget* owner, unsigned long long opslimit = VerifierOpsLimit,
                          std::size_t memlimit = VerifierMemLimit);

}  // namespace core
