// Signs in once through the application's own session holder, so the stored
// user lands in the keychain the way the login screen would put it there;
// then the home screen can be measured. Used by scripts/bench only.
//   sign_in --backend-host HOST:PORT --ca-file PATH EMAIL   (password on stdin)
#include "cubits/session/authentication_cubit.h"
#include "network/backend_settings.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <QCoro/QCoroTask>

namespace {

QCoro::Task<> signIn(QString email, QString password, int* status) {
    auto cubit = AuthenticationCubit::authCubit();
    const QString answer = co_await cubit->emailSignInAuth(email, password);
    if (std::holds_alternative<LoggedInState>(cubit->state())) {
        *status = 0;
    } else {
        QTextStream(stderr) << "sign_in: " << answer << "\n";
        *status = 1;
    }
    QCoreApplication::exit(*status);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int hostAt = args.indexOf(QStringLiteral("--backend-host"));
    const int caAt = args.indexOf(QStringLiteral("--ca-file"));
    if (hostAt < 0 || caAt < 0 || hostAt + 1 >= args.size() || caAt + 1 >= args.size() || args.size() != 6) {
        QTextStream(stderr) << "usage: sign_in --backend-host HOST:PORT --ca-file PATH EMAIL (password on stdin)\n";
        return 2;
    }
    setBackendHost(args[hostAt + 1]);
    if (!addTrustedCaFile(args[caAt + 1]))
        return 2;
    const QString email = args.last();
    const QString password = QTextStream(stdin).readLine();

    int status = 1;
    QTimer::singleShot(0, &app, [&] { signIn(email, password, &status); });
    QTimer::singleShot(30000, &app, [] {
        QTextStream(stderr) << "sign_in: no answer within 30 s\n";
        QCoreApplication::exit(1);
    });
    return app.exec();
}
