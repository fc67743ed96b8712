// One-line questions to the database server and to the workstation, used all over the station:
// the server's clock, the session's company and user, sequences, plant settings, single-value
// lookups, the IN-list of key-based conditions, the workstation's name and temporary folder.
// Each call runs one statement on the connection it is given and keeps no state.
#pragma once

#include <QDateTime>
#include <QByteArray>
#include <QString>
#include <QVariant>

QDateTime DataServidor(const QString& conexao);
QVariant EmpresaAtual(const QString& conexao);
QString UsuarioAtual(const QString& conexao);
// "<Todas>" for a code of 0 or less, without asking the server.
QString NomeEmpresa(const QString& conexao, double codigoEmpresa);
// The current company's logo as stored (the bytes of an image file); empty when there is none
// or it cannot be read.
QByteArray LogotipoEmpresa(const QString& conexao);
// Raises "Sequence <name> não existe!" on any failure.
double ProximoValorSequencia(const QString& conexao, const QString& sequencia);
QVariant ValorConfiguracao(const QString& conexao, const QString& coluna);
QVariant BuscaValor(const QString& conexao, const QString& tabela, const QString& coluna,
                    const QString& colunaChave, const QVariant& valorChave,
                    const QString& condicao = {});
// The same lookup in one of the rarely-changing tables, its answers kept while they do not change.
QVariant BuscaValorGuardado(const QString& conexao, const QString& tabela, const QString& coluna,
                            const QString& colunaChave, const QVariant& valorChave);
void LimpaClausulaIn(const QString& conexao, int chave);
// Numbers (small and 32-bit integers, floats, bytes), dates and texts; anything else raises
// "Tipo de dado inválido!" before writing.
void InsereClausulaIn(const QString& conexao, int chave, const QVariant& valor);
QString NomeTerminal();
QString PastaTemporaria();
// Stamps the layout's last use with the server's clock, at most once a second per layout and
// connection (the stamp is to the second).
void SetaDataUtilizacaoLayout(const QString& conexao, double idLayout);
QString HexParaTexto(const QString& hex);
