// What an error that reaches the station's event loop means to the plant: the plant's wording of
// its message, and the accounting inconsistencies the database recorded for the session (an error
// that carries the mark "CTB_ONLINE"). The error dialog shows them; a station without a display
// writes them to standard error through the operator interface.
#pragma once

#include "query.h"

#include <QList>
#include <QString>
#include <exception>
#include <functional>

// One recorded accounting inconsistency.
struct TInconsistencia {
    QString empresa;
    QString data;
    QString chave;
    QString especie;
    QString documento;
    QString descricao;      // the first 250 characters, for the grid
    QString descricaoErro;  // the whole text, for the report
};

// The statement of the recorded inconsistencies, and one of its rows.
extern const QString SQLInconsistencias;
TInconsistencia LerInconsistencia(const TQuery& q);

// Whether the error means the session has accounting inconsistencies.
bool ErroInconsistencia(const QString& mensagem);
// The plant's wording of MENSAGEM; the message itself when the database cannot give it.
QString MensagemPlanta(const QString& conexao, const QString& mensagem);
// Records the session's pending inconsistencies, runs EXIBIR (which lists them), and clears them
// whatever happened in between.
void ProcessarInconsistencias(const QString& conexao, const std::function<void()>& exibir);
// The inconsistencies as lines of text, after a title line.
QString TextoInconsistencias(const QList<TInconsistencia>& inconsistencias);
// The error E as a station without a display reports it: the inconsistencies or the plant's
// wording, on standard error.
void RegistrarErroPlanta(const QString& conexao, const std::exception& E);
