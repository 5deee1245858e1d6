/*
 * Runs a loopback HTTP/1.1 server on its own QThread so tests can block while it answers. The
 * constructor moves a Listener onto that thread and waits until it has a port. Each connection's
 * bytes are collected until the blank line that ends the headers. Then the path, query and
 * User-Agent are recorded, and the route is looked up and answered. Routes and recorded requests
 * sit behind mutex_ because the test thread and the server thread both touch them. Sockets are
 * children of the Listener, and the Listener is handed to deleteLater once the thread finishes.
 */
#include "support/local_http_server.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace splicora::test {
namespace {

// Only four statuses get their own phrase; any other, such as 301, is sent as "HTTP/1.1 301
// Status".
QByteArray reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Content-Length is always the full body size, even when DropHalfway sends less: a 10-byte body is
// announced as 10 while only 5 bytes follow.
QByteArray head(const LocalHttpServer::Route& route) {
    QByteArray text = "HTTP/1.1 " + QByteArray::number(route.status) + " " + reason(route.status) + "\r\n";
    text += "Content-Type: application/octet-stream\r\n";
    text += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
    if (!route.location.isEmpty()) text += "Location: " + route.location + "\r\n";
    text += "Connection: close\r\n\r\n";
    return text;
}

// Lives on the server's thread.
class Listener : public QObject {
public:
    // server_ is a child of this object, so it moves to the server thread along with it; each
    // socket's readyRead handler uses the socket as its context, so the handler goes away with the
    // socket.
    explicit Listener(LocalHttpServer& owner) : owner_(owner) {
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            }
        });
    }
    // Port 0 lets the system choose a free port; on failure 0 is returned and base_url then shows
    // port 0.
    quint16 listen() { return server_.listen(QHostAddress::LocalHost, 0) ? server_.serverPort() : 0; }

private:
    // A request may arrive in several pieces, so bytes are kept per socket until "\r\n\r\n";
    // headers over 65536 bytes without that end abort the connection.
    void read(QTcpSocket* socket) {
        QByteArray& buffer = pending_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer.size() > 65536) socket->abort();
            return;
        }
        // Splitting on '\n' leaves a '\r' on each line; the trimmed() calls below remove it.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        pending_.remove(socket);
        // Disconnecting readyRead ignores any later bytes, such as a body, so each connection is
        // answered once.
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);

        LocalHttpServer::Request request;
        // "GET /update.json?v=1 HTTP/1.1" gives path "/update.json" and query "v=1"; a line with
        // no target gives an empty path.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        const QByteArray target = first.value(1);
        const qsizetype question = target.indexOf('?');
        request.path = question < 0 ? target : target.left(question);
        request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            // Header names are compared in lower case; a colon at position 0 is skipped, and a
            // repeated User-Agent keeps the last value.
            if (colon > 0 && line.left(colon).trimmed().toLower() == "user-agent") {
                request.user_agent = line.mid(colon + 1).trimmed();
            }
        }
        // The request is recorded before answering, so even Silent and Late routes show up in
        // requests().
        owner_.record(request);
        respond(socket, owner_.route_for(request.path));
    }

    void respond(QTcpSocket* socket, const LocalHttpServer::Route& route) {
        using Mode = LocalHttpServer::Route::Mode;
        switch (route.mode) {
            case Mode::Silent:
                return;  // the socket stays open until the server ends
            case Mode::Late:
                // The route is copied into the timer, so a later set_route does not change this
                // answer; if the socket is destroyed first, the timer does not fire.
                QTimer::singleShot(route.late_ms, socket, [socket, route] {
                    socket->write(head(route) + route.body);
                    socket->disconnectFromHost();
                });
                return;
            case Mode::DropHalfway:
                // Half rounds down: a 5-byte body sends 2 bytes.
                socket->write(head(route) + route.body.left(route.body.size() / 2));
                socket->disconnectFromHost();
                return;
            case Mode::Answer:
                socket->write(head(route) + route.body);
                socket->disconnectFromHost();
                return;
        }
    }

    LocalHttpServer& owner_;
    QTcpServer server_{this};
    QHash<QTcpSocket*, QByteArray> pending_;
};

}  // namespace

// The listener is moved before the thread starts, so its slots and the listen call run on the
// server thread.
LocalHttpServer::LocalHttpServer() : thread_(std::make_unique<QThread>()) {
    auto* listener = new Listener(*this);
    listener->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, listener, &QObject::deleteLater);
    thread_->start();
    // The blocking call returns only after listen() has run there, so port_ is set before the
    // constructor returns.
    QMetaObject::invokeMethod(
        listener, [this, listener] { port_ = listener->listen(); }, Qt::BlockingQueuedConnection);
}

LocalHttpServer::~LocalHttpServer() {
    thread_->quit();
    thread_->wait();
}

QString LocalHttpServer::base_url() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(port_);
}

void LocalHttpServer::set_route(const QByteArray& path, const Route& route) {
    QMutexLocker lock(&mutex_);
    routes_.insert(path, route);
}

QList<LocalHttpServer::Request> LocalHttpServer::requests() const {
    QMutexLocker lock(&mutex_);
    return requests_;
}

LocalHttpServer::Route LocalHttpServer::route_for(const QByteArray& path) const {
    QMutexLocker lock(&mutex_);
    // An unknown path gets a 404 whose body is "not found".
    return routes_.value(path, Route{404, "not found", Route::Mode::Answer, 0, {}});
}

void LocalHttpServer::record(const Request& request) {
    QMutexLocker lock(&mutex_);
    requests_.append(request);
}

// Fields go in the order status, body, mode, late_ms, location; these helpers leave location
// empty, so a redirect needs a Route with location set.
LocalHttpServer::Route answer(const QByteArray& body, int status) {
    return {status, body, LocalHttpServer::Route::Mode::Answer, 0, {}};
}
LocalHttpServer::Route silent() {
    return {200, {}, LocalHttpServer::Route::Mode::Silent, 0, {}};
}
LocalHttpServer::Route late(const QByteArray& body, int late_ms) {
    return {200, body, LocalHttpServer::Route::Mode::Late, late_ms, {}};
}
LocalHttpServer::Route dropped_halfway(const QByteArray& body) {
    return {200, body, LocalHttpServer::Route::Mode::DropHalfway, 0, {}};
}

}  // namespace splicora::test
