#pragma once

#include <string>
#include <vector>

namespace tovrel {

// A network namespace with a veth pair to it, made for one test and removed with the object:
// this side holds hostAddress, the namespace (the test host) peerAddress, both in the /24
// documentation network 198.51.100.0/24. Needs root; `unavailable` says why it cannot be made.
// Runs are serialised through a lock file, as two runs would claim the same network.
class TestNetwork {
  public:
    static constexpr const char* kHostAddress = "198.51.100.1";
    static constexpr const char* kPeerAddress = "198.51.100.2";

    TestNetwork();
    ~TestNetwork();
    TestNetwork(const TestNetwork&) = delete;
    TestNetwork& operator=(const TestNetwork&) = delete;

    // Empty when the network is up; otherwise the reason it could not be made.
    const std::string& unavailable() const { return m_unavailable; }
    const std::string& name() const { return m_name; }
    const std::string& ipTool() const { return m_ip; }

  private:
    bool ip(const std::vector<std::string>& arguments);
    void removeStale();

    std::string m_ip;
    std::string m_name;
    std::string m_hostLink;
    std::string m_peerLink;
    std::string m_unavailable;
    int m_lock = -1;
    bool m_made = false;
};

// Runs a program with its output discarded and returns its exit status (-1 if it could not run).
int runQuietly(const std::vector<std::string>& argv);

}  // namespace tovrel
