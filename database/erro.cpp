/*
 * Builds the station's error texts: the exception's own message and a readable reason taken from a
 * Qt database error.
 */
#include "erro.h"

// The UTF-8 copy is kept as a field because what() returns a pointer into it.
EErro::EErro(const QString& mensagem) : FMensagem(mensagem), FTexto(mensagem.toUtf8()) {}

#include <QRegularExpression>
#include <QSqlError>

QString TextoErroBanco(const QSqlError& erro)
{
    static const QRegularExpression prefixo(R"(^(ERROR|FATAL|ERRO):\s*)");
    static const QRegularExpression codigo(R"(\s*\(\w{5}\)\s*$)");
    QString texto = erro.databaseText().trimmed();
    if (texto.isEmpty())
        texto = erro.driverText().trimmed();
    // "ERROR:  duplicate key (23505)" becomes "duplicate key"; ERRO is the prefix of a server
    // speaking Portuguese.
    texto.remove(prefixo);
    texto.remove(codigo);
    texto = texto.trimmed();
    if (!texto.isEmpty())
        return texto;
    // A driver that lost its server may say nothing at all.
    if (erro.type() == QSqlError::ConnectionError)
        return "A conexão com o servidor do banco de dados foi perdida.";
    return "O banco de dados recusou o comando sem dizer o motivo"
           + (erro.nativeErrorCode().isEmpty() ? QString(".") : " (código " + erro.nativeErrorCode() + ").");
}
