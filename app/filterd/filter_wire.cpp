/*
 * Turns JSON messages into length-prefixed frames and back, builds the answer objects, and checks
 * app ids. Bytes from a stream go into `append` in whatever pieces they arrive, and `next` takes
 * out one message per call. When `next` gives nothing, `failed` tells a broken stream from one
 * that only needs more bytes.
 */
#include "app/filterd/filter_wire.h"

namespace tovrel {

std::string encodeFrame(const nlohmann::json& message) {
    const std::string body = message.dump();
    const auto length = static_cast<uint32_t>(body.size());
    std::string frame;
    frame.reserve(4 + body.size());
    // High byte first: a body of 300 bytes (0x012C) gets the prefix 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8) {
        frame.push_back(static_cast<char>((length >> shift) & 0xFF));
    }
    frame += body;
    return frame;
}

void FrameReader::append(std::string_view bytes) {
    if (m_failed) return;
    m_buffer.append(bytes);
}

std::optional<nlohmann::json> FrameReader::next() {
    if (m_failed || m_buffer.size() < 4) return std::nullopt;
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        length = (length << 8) | static_cast<unsigned char>(m_buffer[static_cast<std::size_t>(i)]);
    }
    // Judged as soon as the four prefix bytes are in, so an oversized frame fails without its body
    // being awaited.
    if (length > kMaxFrame) {
        m_failed = true;
        return std::nullopt;
    }
    // Nothing is consumed until the frame is whole; a later call reads the same prefix again.
    if (m_buffer.size() < 4 + static_cast<std::size_t>(length)) return std::nullopt;
    const std::string body = m_buffer.substr(4, length);
    m_buffer.erase(0, 4 + static_cast<std::size_t>(length));
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    nlohmann::json message = nlohmann::json::parse(body, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        m_failed = true;
        return std::nullopt;
    }
    return message;
}

nlohmann::json statusValue(std::string_view state, std::string_view detail) {
    return {{"state", state}, {"detail", detail}, {"inApplications", true}};
}

nlohmann::json okAnswer(nlohmann::json value) {
    return {{"ok", true}, {"value", std::move(value)}};
}

nlohmann::json errorAnswer(std::string_view sentence) {
    return {{"ok", false}, {"error", sentence}};
}

bool isAcceptableAppId(std::string_view appId) {
    if (appId.empty() || appId.size() > kMaxAppId) return false;
    std::size_t i = 0;
    while (i < appId.size()) {
        const auto c = static_cast<unsigned char>(appId[i]);
        if (c < 0x20 || c == 0x7F) return false;
        std::size_t extra = 0;
        if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
        } else if (c >= 0xE0) {
            extra = 2;
        } else if (c >= 0xC2 && c < 0xE0) {
            extra = 1;
        } else if (c >= 0x80) {
            return false;
        }
        // A three-byte character starting at index 4 needs indexes 5 and 6, so an id of 6 bytes is
        // refused here, before the loop below reads past its end.
        if (i + extra >= appId.size() && extra > 0) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(appId[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    // nlohmann's strict parser already refused overlong forms and surrogates in what it read.
    return true;
}

}  // namespace tovrel
