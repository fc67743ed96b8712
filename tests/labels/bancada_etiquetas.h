// What the label job tests share: a plant on the test run's backend for each test, the printer
// simulator saving every label it receives in a folder emptied before each test, and the
// operator's messages captured.
#pragma once

#include "gera_etiqueta_testeira.h"
#include "interface_operador.h"
#include "operador_captura.h"
#include "planta_teste.h"
#include "simulador_teste.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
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

    // The labels the simulator saved, oldest first, as text without their line end.
    QStringList Etiquetas() const
    {
        QStringList textos;
        for (const QByteArray& etiqueta : Recebidas())
            textos.append(QString::fromUtf8(etiqueta).trimmed());
        return textos;
    }

    // A record that prints COPIAS copies of box NUMERO with layout LAYOUT to the simulator, for the
    // plant's line.
    TEtiqueta EtiquetaSimulador(int copias, const QString& numero, double layout) const
    {
        TEtiqueta etq;
        etq.imprimeTesteira = true;
        etq.qtdEtiquetas = copias;
        etq.numeroCaixa = numero;
        etq.idLinhaProducao = TPlantaTeste::Linha;
        etq.idLayoutImpressao = layout;
        etq.portaImpressora = FSimulador->Porta();
        return etq;
    }

    // ETQ writing the box's stock entry of the plant's order item (20 kg, 2 pieces, today).
    TEtiqueta ComLoteEntrada(TEtiqueta etq) const
    {
        etq.geraLoteEntrada = true;
        etq.sequencialProduto = TPlantaTeste::SequencialProduto;
        etq.codigoProduto = TPlantaTeste::CodigoProduto;
        etq.pesoLiquido = 20;
        etq.qtdPC = 2;
        etq.dataProducao = FPlanta->Hoje();
        etq.idTabelaPcp = TPlantaTeste::Ordem;
        etq.idItemTabelaPcp = TPlantaTeste::Item;
        return etq;
    }

    // Runs a label job for ETQ and waits up to 20 s for its end.
    static std::shared_ptr<TGeraEtiquetaTesteira> Imprimir(const TEtiqueta& etq)
    {
        auto job = TGeraEtiquetaTesteira::CriarEtq(etq, false);
        const QDeadlineTimer prazo(20000);
        while (!job->processoTerminado() && !prazo.hasExpired())
            QTest::qWait(10);
        return job;
    }

    // Waits up to 20 s for the end of JOB.
    static void Aguardar(const std::shared_ptr<TGeraEtiquetaTesteira>& job)
    {
        QTRY_VERIFY_WITH_TIMEOUT(job->processoTerminado(), 20000);
    }

    // Starts the jobs of ETQ for box "A" and for box "B" while the print lock is held, so that they
    // start together, and waits for both.
    std::pair<std::shared_ptr<TGeraEtiquetaTesteira>, std::shared_ptr<TGeraEtiquetaTesteira>>
    ImprimirDuasCaixasJuntas(TEtiqueta etq) const
    {
        etq.sqlFixaImpressao = "SELECT 'A' AS \"NUMERO_CAIXA\"";
        TEtiqueta b = etq;
        b.sqlFixaImpressao = "SELECT 'B' AS \"NUMERO_CAIXA\"";
        SecaoImpressao().lock();
        auto ja = TGeraEtiquetaTesteira::CriarEtq(etq, false);
        auto jb = TGeraEtiquetaTesteira::CriarEtq(b, false);
        QTest::qWait(100);
        SecaoImpressao().unlock();
        Aguardar(ja);
        Aguardar(jb);
        return {ja, jb};
    }

    // The box of every label received, in order, once there are QUANTIDADE or after 10 s ("AAABBB").
    QString OrdemDasCaixas(qsizetype quantidade) const
    {
        QTest::qWaitFor([&] { return Etiquetas().size() >= quantidade; }, 10000);
        QString ordem;
        for (const QString& e : Etiquetas())
            ordem += e.section("^FD", 1).left(1);
        return ordem;
    }

    std::unique_ptr<TPlantaTeste> FPlanta;
    std::unique_ptr<TSimulador> FSimulador;
    std::unique_ptr<QTemporaryDir> FPasta;
    TOperadorCaptura* FOperador = nullptr;
};
