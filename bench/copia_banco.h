// A copy of a plant's database as it stands, its stations stopped, opened under a connection of
// its own and removed at the end: SQLite's files copied with VACUUM INTO, a PostgreSQL database
// made from the plant's as its template.
#pragma once

#include "configuracao.h"

#include <QTemporaryDir>

struct TPlantaDemo;

class TCopiaBanco {
public:
    TCopiaBanco(TPlantaDemo& planta, const QString& conexao);
    ~TCopiaBanco();
    TCopiaBanco(const TCopiaBanco&) = delete;
    TCopiaBanco& operator=(const TCopiaBanco&) = delete;

private:
    void CopiarSQLite(const TPlantaDemo& planta);
    void CopiarPostgreSQL(TPlantaDemo& planta);
    // Runs SQL on the server's maintenance database.
    void ExecutarNoServidor(const QString& sql) const;

    QString FConexao;
    TConfiguracao FConfiguracao;
    QTemporaryDir FPasta;
};
