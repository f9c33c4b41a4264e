#pragma once

class QVariant;

namespace tovrel {

// Whether a value can travel over a method channel: null, bool, integers, doubles, strings, and
// lists and string-keyed maps of those, nested at most kMaxChannelValueDepth deep. Anything else
// (dates, byte arrays, pointers, custom types) is refused at the sending end, as a serialising
// channel would refuse it.
inline constexpr int kMaxChannelValueDepth = 64;
bool isChannelValue(const QVariant& value);

}  // namespace tovrel
