/*
 * Runs a small HTTP/1.1 responder on the loopback interface for tests. The constructor binds,
 * listens and then starts serve() on a background thread. serve() accepts one connection at a time
 * and passes it to handle(), which parses the request, logs it and sends the next queued answer.
 * m_mutex guards the answer queue and the request log, which the test thread reads while the
 * server thread writes them. The destructor sets m_stop and joins the thread before closing the
 * listener.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace tessera::test {

LoopbackHttpServer::LoopbackHttpServer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname below reads back the chosen one, so
    // hostAndPort() gives the real address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the loopback HTTP server cannot listen");
    m_port = ntohs(address.sin_port);
    // The thread starts only once the socket is listening and m_port is set, so a client may
    // connect as soon as the constructor returns.
    m_thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

std::string LoopbackHttpServer::hostAndPort() const { return "127.0.0.1:" + std::to_string(m_port); }

void LoopbackHttpServer::queueAnswer(const Answer& answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.push_back(answer);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

size_t LoopbackHttpServer::requestCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

void LoopbackHttpServer::serve() {
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        // A 50 ms poll instead of a blocking accept lets the loop notice m_stop; a timeout or poll
        // error just loops again.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // These timeouts bound how long a silent client can hold up the loop, and so the
        // destructor's join.
        timeval timeout{5, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        handle(connection);
        ::close(connection);
    }
}

void LoopbackHttpServer::handle(int connection) {
    std::string received;
    char buffer[8192];
    size_t headerEnd = std::string::npos;
    // If the peer closes or a receive times out before the blank line, nothing is logged and no
    // answer is taken from the queue.
    while ((headerEnd = received.find("\r\n\r\n")) == std::string::npos) {
        ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        received.append(buffer, static_cast<size_t>(got));
    }
    Request request;
    std::string head = received.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    // Example: "GET /a?b=1 HTTP/1.1" gives space1 = 3 and space2 = 10, so method "GET" and target
    // "/a?b=1".
    size_t space1 = requestLine.find(' ');
    size_t space2 = requestLine.rfind(' ');
    request.method = requestLine.substr(0, space1);
    request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(at, end - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            // Lower-cased names let tests look up "content-length" whatever case the client sent;
            // a repeated header keeps its last value.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            size_t value = line.find_first_not_of(' ', colon + 1);
            request.headers[name] = value == std::string::npos ? "" : line.substr(value);
        }
        at = end + 2;
    }
    size_t contentLength = 0;
    if (request.headers.count("content-length"))
        contentLength = std::strtoul(request.headers["content-length"].c_str(), nullptr, 10);
    // Bytes read past the blank line start the body; more are read only until Content-Length is
    // reached, and a close or timeout leaves it short.
    request.body = received.substr(headerEnd + 4);
    while (request.body.size() < contentLength) {
        ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        request.body.append(buffer, static_cast<size_t>(got));
    }
    Answer answer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The request is logged before its answer is chosen, so hang-up answers still appear in
        // the log.
        m_requests.push_back(request);
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
    }
    if (answer.hangUp)
        return;
    std::string reply = "HTTP/1.1 " + std::to_string(answer.status) +
                        " Answer\r\nContent-Length: " + std::to_string(answer.body.size()) +
                        "\r\nConnection: close\r\n\r\n" + answer.body;
    size_t sent = 0;
    while (sent < reply.size()) {
        // MSG_NOSIGNAL stops a client that has already gone from raising SIGPIPE in the test
        // process.
        ssize_t put = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (put <= 0)
            return;
        sent += static_cast<size_t>(put);
    }
}

}  // namespace tessera::test
