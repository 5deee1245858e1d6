// A small HTTP server for the updater's tests, on a loopback port of its
// own and a thread of its own, so that the code under test may block or run
// its own event loops. Each path answers as its route says; every request
// is recorded.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

class QThread;

namespace splicora::test {

class LocalHttpServer {
public:
    struct Route {
        enum class Mode {
            Answer,      // status line, headers and the whole body
            Silent,      // reads the request and never answers
            Late,        // answers after late_ms
            DropHalfway  // announces the whole body, sends half of it and closes
        };
        int status = 200;
        QByteArray body;
        Mode mode = Mode::Answer;
        int late_ms = 0;
        QByteArray location;  // a Location header (for redirects)
    };
    struct Request {
        QByteArray path;   // without the query
        QByteArray query;  // after '?'
        QByteArray user_agent;
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:<port>/"
    QString base_url() const;
    // Paths without a route answer 404.
    void set_route(const QByteArray& path, const Route& route);
    QList<Request> requests() const;

    // For the listener on the server's thread.
    Route route_for(const QByteArray& path) const;
    void record(const Request& request);

private:
    mutable QMutex mutex_;
    QHash<QByteArray, Route> routes_;
    QList<Request> requests_;
    std::unique_ptr<QThread> thread_;
    quint16 port_ = 0;
};

// Route helpers.
LocalHttpServer::Route answer(const QByteArray& body, int status = 200);
LocalHttpServer::Route silent();
LocalHttpServer::Route late(const QByteArray& body, int late_ms);
LocalHttpServer::Route dropped_halfway(const QByteArray& body);

}  // namespace splicora::test
