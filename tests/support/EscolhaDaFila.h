#pragma once

#include "app/DialogoDeArquivos.h"

#include <QList>
#include <QStringList>

// Chooses the files the test queued instead of showing a dialog.
class EscolhaDaFila : public orvel::gui::DialogoDeArquivos {
public:
    EscolhaDaFila() { orvel::gui::setDialogoDeArquivos(this); }
    ~EscolhaDaFila() override { orvel::gui::setDialogoDeArquivos(nullptr); }

    QString abre(QWidget *, const QString &, const QString &filtro) override
    {
        filtros << filtro;
        return abrir.isEmpty() ? QString() : abrir.takeFirst();
    }
    QStringList abreVarios(QWidget *, const QString &, const QString &filtro) override
    {
        filtros << filtro;
        return varios.isEmpty() ? QStringList() : varios.takeFirst();
    }
    QString abreEm(QWidget *parent, const QString &titulo, const QString &filtro, const QString &pasta) override
    {
        pastas << pasta;
        return abre(parent, titulo, filtro);
    }
    QStringList abreVariosEm(QWidget *parent, const QString &titulo, const QString &filtro,
                             const QString &pasta) override
    {
        pastas << pasta;
        return abreVarios(parent, titulo, filtro);
    }
    QString salva(QWidget *, const QString &, const QString &filtro) override
    {
        filtros << filtro;
        ++salvamentos;
        return salvar;
    }

    QStringList abrir;
    QList<QStringList> varios;
    QString salvar;
    QStringList filtros;
    QStringList pastas; // where each open dialog started
    int salvamentos = 0;
};
