/*
 * Stands in for the file dialogs during a test: the constructor registers the object with
 * setDialogoDeArquivos and the destructor clears it. Open calls hand out queued answers front
 * first, and each call logs its filter, starting folder or suggestion, so a test can check what
 * was asked.
 */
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
    QString pastaEm(QWidget *, const QString &, const QString &pasta) override
    {
        pastas << pasta;
        // Folder picks draw from the same abrir queue as abre, so answers must be queued in the
        // order the test asks for them; no filter is logged here.
        return abrir.isEmpty() ? QString() : abrir.takeFirst();
    }
    QString salva(QWidget *, const QString &, const QString &filtro) override
    {
        filtros << filtro;
        ++salvamentos;
        // Every save gets the same salvar answer; salvamentos counts how many were asked.
        return salvar;
    }

    QString salvaComo(QWidget *parent, const QString &titulo, const QString &filtro, const QString &sugestao) override
    {
        sugestoes << sugestao;
        return salva(parent, titulo, filtro);
    }

    QStringList abrir;
    QList<QStringList> varios;
    QString salvar;
    QStringList filtros;
    QStringList pastas; // where each open dialog started
    QStringList sugestoes; // what each save dialog proposed
    int salvamentos = 0;
};
