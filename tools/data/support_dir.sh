# Sourced by the data tools: prints the folder the app looks in first for ipinfo_lite.mmdb.
# Linux: $XDG_DATA_HOME/Tovrel when that is an absolute path, else ~/.local/share/Tovrel.
# macOS: ~/Library/Application Support/Tovrel.
tovrel_support_dir() {
    local xdg="${XDG_DATA_HOME:-}"
    if [ "$(uname -s)" = "Darwin" ]; then
        printf '%s\n' "$HOME/Library/Application Support/Tovrel"
    elif [ "${xdg#/}" != "$xdg" ]; then
        printf '%s\n' "$xdg/Tovrel"
    else
        printf '%s\n' "$HOME/.local/share/Tovrel"
    fi
}
