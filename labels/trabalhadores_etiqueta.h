// The label threads: each runs label jobs one after the other on a database connection of its
// own, cloned from the job's alias and kept between jobs, so a job costs no connection set-up.
// A job finds an idle thread of its alias or gets a new one; several jobs may run at once.
#pragma once

#include <QString>
#include <memory>

class TGeraEtiquetaTesteira;

namespace TrabalhadoresEtiqueta {

// Runs JOB on a label thread whose connection is a clone of the connection ORIGEM.
void Executar(const std::shared_ptr<TGeraEtiquetaTesteira>& job, const QString& origem);
// Asks every running job to stop, ends the label threads and closes their connections.
void Encerrar();
// The connection behind a job's alias: the alias itself when open, else, for "data_base" (any
// letter case), the connection adopted from the host.
QString ConexaoDoAlias(const QString& alias);
// The connection the host handed over, which "data_base" stands for.
void DefinirConexaoAdotada(const QString& conexao);

} // namespace TrabalhadoresEtiqueta
