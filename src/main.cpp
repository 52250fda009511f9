#include "global_variables.h"
#include "main_app.h"
#include "pages/common_widgets/app_fonts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTextStream>

#include "pages/common_widgets/app_assets.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Topout"));
    QApplication::setApplicationVersion(QStringLiteral(TOPOUT_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Topout"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Topout: administration of climbing-gym competitions."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption hostOption(
        QStringLiteral("backend-host"),
        QStringLiteral("Backend host as HOST or HOST:PORT (else $TOPOUT_BACKEND_HOST, else %1).")
            .arg(QLatin1String(defaultBackendHost)),
        QStringLiteral("host"));
    const QCommandLineOption caOption(
        QStringLiteral("ca-file"),
        QStringLiteral("PEM file of one more certificate authority to trust for the backend "
                       "(else $TOPOUT_CA_FILE)."),
        QStringLiteral("path"));
    parser.addOption(hostOption);
    parser.addOption(caOption);
    parser.process(app);

    QString host = parser.value(hostOption);
    if (host.isEmpty())
        host = qEnvironmentVariable("TOPOUT_BACKEND_HOST");
    if (!host.isEmpty())
        setBackendHost(host);

    QString caFile = parser.value(caOption);
    if (caFile.isEmpty())
        caFile = qEnvironmentVariable("TOPOUT_CA_FILE");
    if (!caFile.isEmpty() && !addTrustedCaFile(caFile)) {
        QTextStream(stderr) << "topout: no certificate could be read from " << caFile << "\n";
        return 2;
    }

    loadApplicationFonts();

    MainApp window;
    window.setWindowTitle(QStringLiteral("Topout"));
    window.setWindowIcon(QIcon(assetPixmap(QStringLiteral("assets/icons/app_logo.png"))));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
