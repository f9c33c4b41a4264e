#pragma once

#include <string>

#include "app/platform/file_saver.h"

namespace tovrel {

class MethodChannel;

// The save panel over the channel "tovrel/window": the call "savePanel" with {"name": suggested
// name}. `channel` is the application's end and must outlive this object; answers for a
// destroyed channel are dropped.
class ChannelFileSaver : public FileSaver {
  public:
    explicit ChannelFileSaver(MethodChannel& channel);

    // A string answer is the path, null a cancel; an error, or any other answer, reaches
    // `onError` with its text form.
    void askWhereToSave(const std::string& suggestedName, Chosen onChosen,
                        Failure onError) override;

  private:
    MethodChannel& m_channel;
};

}  // namespace tovrel
