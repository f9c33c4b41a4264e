#pragma once

#include "app/platform/app_window.h"

namespace tovrel {

class MethodChannel;

// The window's native calls over the channel "tovrel/window". `channel` is the application's end
// and must outlive this object; answers for a destroyed channel are dropped.
class ChannelAppWindow : public AppWindow {
  public:
    explicit ChannelAppWindow(MethodChannel& channel);

    // "fullScreen" sets the flag to whether its argument is the boolean true; "checkForUpdates"
    // runs the check and is answered when it has finished; any other method is answered with
    // null and has no effect.
    void listen(UpdateCheck onCheckForUpdates, FullScreenChanged onFullScreen) override;
    void stopListening() override;
    void isFullScreen(FullScreenAnswer onAnswer, Failure onError) override;
    void drag() override;
    void doubleClick() override;

  private:
    MethodChannel& m_channel;
};

}  // namespace tovrel
