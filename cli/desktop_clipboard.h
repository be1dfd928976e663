#pragma once
// The desktop's clipboard through the tools keepassxc-cli uses too: wl-copy and
// wl-paste on Wayland, xclip on X11. They offer a text of one type, so the hint the
// window program adds to a copied secret (that clipboard managers keep it out of
// their history) cannot be carried.
#include <optional>
#include <string>
#include <string_view>

namespace cli {

class DesktopClipboard {
public:
    // The tool for the session's display; none, with `problem` telling what is missing.
    static std::optional<DesktopClipboard> Find(std::string& problem);

    // False, with the tool's failure told in `problem`.
    bool put(std::string_view text, std::string& problem) const;
    // What the clipboard holds now; none when it cannot be read.
    std::optional<std::string> read() const;
    bool clear() const;

    const std::string& tool() const { return copy_; }

private:
    std::string copy_, paste_;
    bool wayland_ = false;
};

// The seconds the window program keeps a copied password: its Security setting
// ClipboardClearSeconds in $XDG_CONFIG_HOME/kivrolen/kivrolen.ini, else its default.
int ClipboardClearSeconds();

}  // namespace cli
