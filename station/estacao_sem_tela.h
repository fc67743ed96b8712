// The station run without a display: the line and the start the host asked for are chosen as the
// window would, and the station's status and monitoring log go to standard output through the
// operator interface. It ends when the host's event loop ends (SIGINT, SIGTERM): the station then
// stops, finishing the box in hand.
#pragma once

#include "estacao.h"
#include "linhas_estacao.h"

#include <QDate>
#include <QObject>
#include <exception>

// Line, date, start and options chosen before the station opens (the host's --line, --date,
// --start, --monitorar, --reiniciar).
struct TPreSelecaoEstacao {
    QString idLinha;     // empty: none
    QDate data;          // invalid: none
    bool iniciar = false;
    bool monitorar = false;  // the monitoring log starts on
    bool reiniciar = false;  // "Reiniciar Processo Automaticamente" starts on
};

class TEstacaoSemTela : public QObject {
    Q_OBJECT

public:
    TEstacaoSemTela(const QString& conexao, const TPreSelecaoEstacao& preSelecao, QObject* parent = nullptr);
    // Stops a running station; the station then finishes the box in hand.
    ~TEstacaoSemTela() override;

    TEstacao& Estacao() { return FEstacao; }
    // Selects the line, and starts the station when asked to, once the event loop runs.
    void Abrir();

signals:
    // The start asked for cannot happen: with nobody to choose otherwise the run ends (exit
    // status 2, left in the application's property).
    void Encerrada();
    // A failure none of the steps expected, for the process's exception handler.
    void FalhaInesperada(std::exception_ptr falha);

private:
    void Preparar();
    void IniciarPreSelecao();

    QString FConexao;
    TPreSelecaoEstacao FPreSelecao;
    TEstacao FEstacao;
    TLinhasEstacao FLinhas;
    bool FLinhaEscolhida = false;
};
