// What the label job tests share: a plant on the test run's backend for each test, the printer
// simulator saving every label it receives in a folder emptied before each test, and the
// operator's messages captured.
#pragma once

#include "interface_operador.h"
#include "operador_captura.h"
#include "planta_teste.h"
#include "simulador_teste.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

class TBancadaEtiquetas {
protected:
    // Once per test program.
    void IniciarSimulador()
    {
        FPasta = std::make_unique<QTemporaryDir>();
        FSimulador = std::make_unique<TSimulador>(FPasta->path());
    }
    void EncerrarSimulador() { FSimulador.reset(); }

    // Before and after each test.
    void IniciarCaso()
    {
        FPlanta = std::make_unique<TPlantaTeste>();
        for (const QString& a : QDir(FPasta->path()).entryList(QDir::Files))
            QFile::remove(FPasta->filePath(a));
        auto operador = std::make_unique<TOperadorCaptura>();
        FOperador = operador.get();
        DefinirInterfaceOperador(std::move(operador));
    }
    void EncerrarCaso()
    {
        FPlanta.reset();
        DefinirInterfaceOperador(nullptr);
    }

    // The bytes of every label the simulator saved, oldest first.
    QList<QByteArray> Recebidas() const
    {
        QList<QByteArray> recebidas;
        QDir pasta(FPasta->path());
        for (const QString& a : pasta.entryList(QDir::Files, QDir::Name))
            recebidas.append(LerArquivo(pasta.filePath(a)));
        return recebidas;
    }

    std::unique_ptr<TPlantaTeste> FPlanta;
    std::unique_ptr<TSimulador> FSimulador;
    std::unique_ptr<QTemporaryDir> FPasta;
    TOperadorCaptura* FOperador = nullptr;
};
