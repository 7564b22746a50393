#pragma once

#include "RecordingPrompter.h"
#include "TestDb.h"

#include "app/FormPrincipal.h"
#include "app/Login.h"
#include "db/demo/DemoDatabase.h"
#include "sped/AchadosModel.h"
#include "sped/LinhasDoArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// What the tests of a SPED window share: a demo month copied afresh for
// each test, the main window logged in as the demo user, recorded messages,
// and the output folder named by a setting.
class SpedWindowTest : public QObject {
protected:
    // Once: the settings (`chavePasta` names the output folder) and the
    // demo month the tests start from.
    void preparaDemo(const char *chavePasta)
    {
        const QString settings = m_dir.filePath(QStringLiteral("settings.ini"));
        qputenv("ORVEL_SETTINGS", settings.toUtf8());
        qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
        QFile f(settings);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Saida]\n" + QByteArray(chavePasta) + "=" + outputFolder().toUtf8() + "\n");
        f.close();
        orvel::createDemoDatabase(m_dir.filePath(QStringLiteral("template.db")), {QDate(2026, 2, 1), 1, 3});
    }

    // Before each test: a fresh copy of the demo, the main window, no output.
    void abreDemo()
    {
        const QString file = m_dir.filePath(QStringLiteral("demo.db"));
        QFile::remove(file);
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("template.db")), file));
        m_db = openTestDatabase(file, false);
        m_prompter = std::make_unique<RecordingPrompter>();
        m_main = std::make_unique<orvel::gui::FormPrincipal>(*m_db);
        m_main->session() = *orvel::tryLogin(*m_db, QStringLiteral("DEMO"), QStringLiteral("demo"));
        QDir(outputFolder()).removeRecursively();
    }

    void fechaDemo()
    {
        m_main.reset();
        m_prompter.reset();
        m_db.reset();
    }

    // The command line, given the window's parameters as options (the
    // demo month of February 2026, as the demo user), writes the very bytes
    // of the window's file.
    void confereComALinhaDeComando(const QString &comando, const QString &arquivoDaJanela)
    {
        const QString pasta = m_dir.filePath(QStringLiteral("cli"));
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVEL_SENHA"), QStringLiteral("demo"));
        cli.setProcessEnvironment(env);
        cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli"),
                  {comando, "--database", m_dir.filePath(QStringLiteral("demo.db")), "--usuario", "DEMO",
                   "--data-nfce", "emissao", "--inicio", "01/02/2026", "--fim", "28/02/2026", "--pasta", pasta});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        QFile daJanela(arquivoDaJanela), daLinha(QDir(pasta).filePath(QFileInfo(arquivoDaJanela).fileName()));
        QVERIFY(daJanela.open(QIODevice::ReadOnly) && daLinha.open(QIODevice::ReadOnly));
        QVERIFY(daJanela.readAll() == daLinha.readAll());
    }

    // "Verificar arquivo" of the window `w` reads its file as it is now: a
    // wrong total in the last line shows in the grid, at that line and field,
    // besides what the generated file already had.
    template <typename Janela>
    void confereVerificarArquivo(Janela *w)
    {
        using orvel::gui::AchadosModel;
        const orvel::gui::LinhasDoArquivo *linhas = w->linhasDoArquivo();
        const int antes = w->achados()->rowCount();
        QFile daJanela(w->arquivoGerado());
        QVERIFY(daJanela.open(QIODevice::ReadWrite));
        QByteArray bytes = daJanela.readAll();
        const qsizetype ultima = bytes.lastIndexOf("|9999|");
        bytes.replace(ultima, bytes.size() - ultima, "|9999|1|\r\n");
        QVERIFY(daJanela.resize(0) && daJanela.write(bytes) == bytes.size());
        daJanela.close();
        w->template findChild<QPushButton *>(QStringLiteral("btnVerificarArquivo"))->click();
        QVERIFY(w->verificando());
        QTRY_VERIFY_WITH_TIMEOUT(!w->verificando(), 60000);
        QCOMPARE(w->achados()->rowCount(), antes + 1);
        const AchadosModel *grade = w->achados();
        const auto celula = [grade](int row, int column) { return grade->index(row, column).data().toString(); };
        int linha9999 = -1;
        for (int row = 0; row < grade->rowCount(); ++row)
            if (celula(row, AchadosModel::Registro) == u"9999")
                linha9999 = row;
        QVERIFY(linha9999 >= 0);
        QCOMPARE(celula(linha9999, AchadosModel::Linha), QString::number(linhas->rowCount()));
        QCOMPARE(celula(linha9999, AchadosModel::Campo), QStringLiteral("2 - QTD_LIN"));
        QCOMPARE(celula(linha9999, AchadosModel::Problema),
                 QStringLiteral("O arquivo tem %1 linhas; o registro declara 1.").arg(linhas->rowCount()));
    }

    QString outputFolder() const { return m_dir.filePath(QStringLiteral("saida")); }

    QTemporaryDir m_dir;
    std::unique_ptr<orvel::Database> m_db;
    std::unique_ptr<orvel::gui::FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};
