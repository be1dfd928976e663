/*
 * Reads one line of secret text from a stream into a SecureText and, for the terminal, wraps that
 * read in a prompt with the echo off. ReadSecretFromTerminal opens /dev/tty itself, so a
 * redirected standard input does not matter, hands the stream to ReadSecretLine, and puts the
 * saved terminal settings back before closing.
 */
#include "cli/terminal.h"

#include <fcntl.h>
#include <sodium.h>
#include <termios.h>
#include <unistd.h>

namespace cli {

std::optional<core::SecureText> ReadSecretLine(std::FILE* in) {
    core::SecureText line;
    bool any = false;
    char chunk[64];
    std::size_t length = 0;
    int c = 0;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (length == sizeof chunk) {
            line.append(std::string_view(chunk, length));
            length = 0;
        }
        chunk[length++] = static_cast<char>(c);
    }
    // A full chunk is moved on only when another character arrives, so the line's last character
    // is still here and a '\r' before the line end can be dropped.
    if (length > 0 && chunk[length - 1] == '\r') --length;
    line.append(std::string_view(chunk, length));
    // A plain memset of a buffer about to go out of use could be optimized away; sodium_memzero is
    // not.
    sodium_memzero(chunk, sizeof chunk);
    if (!any) return std::nullopt;
    return line;
}

std::optional<core::SecureText> ReadSecretFromTerminal(const char* prompt) {
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::FILE* tty = ::fdopen(fd, "r+");
    if (tty == nullptr) {
        ::close(fd);
        return std::nullopt;
    }
    // Unbuffered, so that no copy of the typed password stays in the stream's buffer.
    std::setvbuf(tty, nullptr, _IONBF, 0);
    std::fputs(prompt, tty);
    std::fflush(tty);
    termios saved{};
    const bool quiet = ::tcgetattr(fd, &saved) == 0;
    if (quiet) {
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(fd, TCSAFLUSH, &silent);
    }
    std::optional<core::SecureText> secret = ReadSecretLine(tty);
    if (quiet) ::tcsetattr(fd, TCSAFLUSH, &saved);
    std::fputs("\n", tty);
    std::fclose(tty);
    return secret;
}

}  // namespace cli
