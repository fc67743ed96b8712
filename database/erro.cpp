#include "erro.h"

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
    texto.remove(prefixo);
    texto.remove(codigo);
    return texto.trimmed();
}
