#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tovrel {

// One status of the network filter in the channel's words: a state string ("notInstalled",
// "filtering", …), a detail ("" when none) and whether the app runs from where the system
// installs filters.
struct FilterReport {
    std::string state;
    std::string detail;
    bool inApplications = false;

    bool operator==(const FilterReport&) const = default;
};

// What lies behind the native side of "tovrel/filter": the system's filter itself. Answers come
// on the UI thread, possibly after the caller has gone (capture a guard).
class FilterBackend {
  public:
    using Answer = std::function<void(FilterReport)>;

    virtual ~FilterBackend() = default;

    virtual void state(Answer done) = 0;
    virtual void install(Answer done) = 0;
    virtual void enable(Answer done) = 0;
    virtual void disable(Answer done) = 0;
    // The app ids whose traffic the filter drops.
    virtual void setBlocked(const std::vector<std::string>& appIds) = 0;
    virtual void update() = 0;
    // Later changes of state; an empty function stops them.
    virtual void onStateChanged(Answer changed) = 0;
    // The address of the system's settings for the filter, when the system has such a place.
    virtual std::optional<std::string> settingsUrl() const = 0;
};

// A system where this build has no filter: it is never installed, and installing says why.
class UnavailableFilterBackend : public FilterBackend {
  public:
    explicit UnavailableFilterBackend(std::string why) : m_why(std::move(why)) {}

    void state(Answer done) override { done({"notInstalled", "", false}); }
    void install(Answer done) override { done({"error", m_why, false}); }
    void enable(Answer done) override { done({"notInstalled", "", false}); }
    void disable(Answer done) override { done({"notInstalled", "", false}); }
    void setBlocked(const std::vector<std::string>&) override {}
    void update() override {}
    void onStateChanged(Answer) override {}
    std::optional<std::string> settingsUrl() const override { return std::nullopt; }

  private:
    std::string m_why;
};

}  // namespace tovrel
