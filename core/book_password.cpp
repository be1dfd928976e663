/*
 * Keeps the open book's password as a key or a verifier, checks typed texts against it and carries
 * out a change of password. A typed text goes from the installed prompt to a check and is wiped
 * before any message. A change takes two calls: CheckPasswordChange leaves the new text in
 * PendingPassword, then ApplyPendingPassword makes the key from it. Both work on the one state
 * that BookPassword() returns.
 */
#include "core/book_password.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "core/core_state.h"
#include "platform/message_box.h"

namespace core {

static_assert(VerifierSize == crypto_pwhash_argon2id_STRBYTES);

BookPasswordState& BookPassword() { return platform::BoundPart<CoreState>().bookPassword; }

// PendingPassword is not touched here, so a new text waiting to be applied survives the clearing.
void ClearBookPassword() {
    BookPassword().Key.reset();
    BookPassword().PasswordVerifier.reset();
    BookPassword().PasswordRequired = false;
}

bool HasBookPassword() { return BookPassword().Key || BookPassword().PasswordVerifier; }

bool BookPasswordMatches(const SecureText& typed) {
    const BookPasswordState& state = BookPassword();
    // The key goes first and the verifier is asked only when there is none. With neither, no text
    // matches, not even an empty one.
    if (state.Key) return state.Key->matches(typed);
    return state.PasswordVerifier && VerifierMatches(*state.PasswordVerifier, typed);
}

std::optional<Verifier> MakeVerifier(const SecureText& password, unsigned long long opslimit,
                                     std::size_t memlimit) {
    if (sodium_init() < 0) return std::nullopt;
    Verifier verifier{};
    const char* text = password.empty() ? "" : password.data();
    if (crypto_pwhash_str_alg(verifier.data(), text, password.size(), opslimit, memlimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return std::nullopt;
    }
    return verifier;
}

namespace {
// Reads "<key><digits>" at the front of `rest`.
bool TakeParameter(std::string_view& rest, std::string_view key, unsigned long long& value) {
    if (rest.substr(0, key.size()) != key) return false;
    rest.remove_prefix(key.size());
    // Digits only: from_chars takes no spaces or plus sign, and a number too large for the type is
    // an error. With the key "$m=", the text "$m=262144,t=3" gives 262144 and leaves ",t=3" for
    // the next call. After a failure `rest` may already be shortened, so the caller has to give
    // up.
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end == rest.data()) return false;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return true;
}
}  // namespace

bool IsBlankVerifier(const Verifier& verifier) {
    return std::all_of(verifier.begin(), verifier.end(), [](char c) { return c == 0; });
}

bool IsWellFormedVerifier(const Verifier& verifier) {
    // A zero must be found inside the array, since libsodium later reads the bytes as a C string.
    const char* end = static_cast<const char*>(std::memchr(verifier.data(), 0, verifier.size()));
    if (end == nullptr) return false;
    if (!std::all_of(end, verifier.data() + verifier.size(), [](char c) { return c == 0; })) return false;
    std::string_view rest(verifier.data(), static_cast<std::size_t>(end - verifier.data()));
    std::string_view prefix = crypto_pwhash_argon2id_STRPREFIX;
    if (rest.substr(0, prefix.size()) != prefix) return false;
    rest.remove_prefix(prefix.size());
    unsigned long long version = 0, memoryKiB = 0, passes = 0, lanes = 0;
    // The order is fixed, as in "v=19$m=262144,t=3,p=1$" after the prefix. The version only has to
    // be a number here.
    if (!TakeParameter(rest, "v=", version) || !TakeParameter(rest, "$m=", memoryKiB) ||
        !TakeParameter(rest, ",t=", passes) || !TakeParameter(rest, ",p=", lanes)) {
        return false;
    }
    // The string gives memory in KiB and libsodium's limit is in bytes, hence the division: 1 GiB
    // allows up to 1048576. libsodium's own strings have one lane.
    return rest.substr(0, 1) == "$" && passes >= 1 &&
           passes <= crypto_pwhash_argon2id_OPSLIMIT_SENSITIVE &&
           memoryKiB <= crypto_pwhash_argon2id_MEMLIMIT_SENSITIVE / 1024 && lanes == 1;
}

bool VerifierMatches(const Verifier& verifier, const SecureText& typed) {
    // The form is checked first because the verification takes its memory and passes from the
    // string itself; a cost above the limits must be turned down before any of it is spent.
    if (!IsWellFormedVerifier(verifier) || sodium_init() < 0) return false;
    const char* text = typed.empty() ? "" : typed.data();
    return crypto_pwhash_str_verify(verifier.data(), text, typed.size()) == 0;
}

namespace {
// One prompt; Wrong after Esc as well, without a message.
PasswordCheck PromptOnce(const PasswordChecker& check, const platform::MessageSink& tell) {
    std::optional<SecureText> typed;
    const PasswordEntry* entry = ScopedPasswordEntry::Installed();
    // Both a missing hook and an empty function leave `typed` without a value, which counts as a
    // wrong try.
    if (entry != nullptr && *entry) typed = (*entry)();
    if (!typed) return PasswordCheck::Wrong;
    PasswordCheck answer = check(*typed);
    // Wiped before the message, so that the text does not stay in memory while the user reads it.
    typed.reset();
    if (answer == PasswordCheck::Wrong) {
        platform::Tell(tell, {"Incorrect PASSWORD!\rTry again.", "PASSWORD", platform::MessageIcon::Information});
    }
    return answer;
}
}  // namespace

PromptResult AskForBookPassword(const PasswordChecker& check, const platform::MessageSink& tell) {
    // A try left with Esc is used up silently. A third wrong text brings both messages, "Try
    // again" from PromptOnce and then the final one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        switch (PromptOnce(check, tell)) {
            case PasswordCheck::Accepted:
                return PromptResult::Accepted;
            case PasswordCheck::Stop:
                return PromptResult::Stopped;
            case PasswordCheck::Wrong:
                // Leaves only the switch; the loop goes on to the next try.
                break;
        }
    }
    platform::Tell(tell, {"Incorrect PASSWORD!\rEXIT the program and start again!", "PASSWORD",
                          platform::MessageIcon::Stop});
    return PromptResult::Refused;
}

bool AskBookPassword(const platform::MessageSink& tell) {
    // A password that is not required, or the flag without a key or verifier, asks nothing.
    if (!BookPassword().PasswordRequired || !HasBookPassword()) return true;
    return PromptOnce(
               [](const SecureText& typed) {
                   return BookPasswordMatches(typed) ? PasswordCheck::Accepted : PasswordCheck::Wrong;
               },
               tell) == PasswordCheck::Accepted;
}

bool CheckPasswordChange(const SecureText& oldPassword, const SecureText& newPassword,
                         const SecureText& confirmation, bool noOldPassword) {
    SecureText& pending = BookPassword().PendingPassword;
    auto refuse = [&pending] {
        // This also drops a text that an earlier, accepted call left waiting.
        pending.clear();
        return false;
    };
    if (oldPassword.empty() && !noOldPassword) return refuse();
    if (newPassword.empty()) return refuse();
    pending.assign(newPassword.view());
    if (confirmation.empty()) return refuse();
    // Comes after the tests for empty texts because it runs Argon2id, which is slow by design.
    if (!noOldPassword && !BookPasswordMatches(oldPassword)) return refuse();
    if (!newPassword.equals(confirmation)) return refuse();
    return true;
}

bool ApplyPendingPassword(const platform::MessageSink& tell, unsigned long long opslimit, std::size_t memlimit) {
    BookPasswordState& state = BookPassword();
    if (state.PendingPassword.empty()) return true;
    // The new key is made while the old one is still in place, so a failure leaves the book's
    // password as it was.
    std::optional<BookKey> key = BookKey::Make(state.PendingPassword, opslimit, memlimit);
    // Erased whether or not the key was made: after a failure the new password has to pass
    // CheckPasswordChange again.
    state.PendingPassword.clear();
    if (!key) {
        platform::Tell(tell, {"The password could not be set: not enough memory.\rThe password was not changed.",
                              "ERROR", platform::MessageIcon::Exclamation});
        return false;
    }
    state.Key = std::move(key);
    // The verifier belongs to the old password; from here on the key alone answers.
    state.PasswordVerifier.reset();
    return true;
}

}  // namespace core
