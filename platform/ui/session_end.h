#pragma once
// The end of the user's session as one request: SIGTERM, SIGHUP, SIGINT and the
// session manager's end request all call the handler on the user-interface thread. A
// third signal ends the program at once, whatever it is doing.
#include <QObject>
#include <functional>

namespace platform {

class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(std::function<void()> handler, QObject* parent = nullptr);
    ~SessionEnd() override;

private:
    std::function<void()> handler_;
};

}  // namespace platform
