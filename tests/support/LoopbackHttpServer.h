#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessera::test {

// A tiny HTTP/1.1 server on 127.0.0.1 (a free port) for tests of HTTP clients: it serves one connection at a
// time on its own thread, records each request and answers from a queue. Connections close after one answer.
class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string target;                          // path and query
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };
    struct Answer {
        int status = 200;
        std::string body;
        // Closes the connection without answering (the client sees a failure).
        bool hangUp = false;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // "127.0.0.1:<port>".
    std::string hostAndPort() const;
    // Answers the next request that has none queued before it; without any, 200 with an empty body.
    void queueAnswer(const Answer& answer);
    std::vector<Request> requests() const;
    size_t requestCount() const;

private:
    void serve();
    void handle(int connection);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::deque<Answer> m_answers;
    std::vector<Request> m_requests;
    std::thread m_thread;
};

}  // namespace tessera::test
