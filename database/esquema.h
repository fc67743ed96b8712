// Creation of the production database (tables, sequences, routines) and of the demo plant.
#pragma once

#include <QString>

class TEsquema {
public:
    // True when the connection's database holds the station's schema (every schema of it).
    static bool Existe(const QString& conexao);
    // Creates what is missing; a second run changes nothing.
    static void Criar(const QString& conexao);
    // Adds the demo plant for the connected user and this workstation, with today's orders.
    static void CriarDemo(const QString& conexao);
};
