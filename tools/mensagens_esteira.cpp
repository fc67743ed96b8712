#include "mensagens_esteira.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QString Pecas(int pecas)
{
    return QString::number(pecas).rightJustified(2, '0');
}

QStringList LerArquivo(const QString& caminho, int quantidade)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EErroArgumento{QString("Não foi possível ler o arquivo \"%1\": %2.")
                                 .arg(caminho, arquivo.errorString())};
    QStringList linhas;
    for (const QString& linha : QString::fromUtf8(arquivo.readAll()).split('\n')) {
        if (!linha.trimmed().isEmpty())
            linhas.append(linha.endsWith('\r') ? linha.chopped(1) : linha);
    }
    if (linhas.isEmpty())
        throw EErroArgumento{QString("O arquivo \"%1\" não tem mensagens.").arg(caminho)};
    return quantidade > 0 ? linhas.mid(0, quantidade) : linhas;
}

QStringList GerarCaixas(const TOpcoesSimulador& o, int quantidade)
{
    QStringList caixas;
    const qint64 primeira = o.preEtiquetaInicial.toLongLong();
    for (int i = 0; i < quantidade; ++i)
        caixas.append(MontarCaixa(o.produto, primeira + i, o.pecas, o.gramas));
    return caixas;
}

QStringList GerarMensagensAplipack(const TOpcoesSimulador& o, int quantidade)
{
    QStringList mensagens;
    for (int i = 0; i < quantidade; ++i)
        mensagens.append(MontarMensagemAplipack(SomarAoCodigo(o.preEtiquetaInicial, i), o.produto,
                                                o.pecas, o.gramas));
    return mensagens;
}

} // namespace

QString MontarCaixa(const QString& produto, qint64 preEtiqueta, int pecas, qint64 gramas)
{
    return produto.rightJustified(9, '0') + QString::number(preEtiqueta).rightJustified(10, '0')
           + "R" + "1" + "0" + Pecas(pecas) + "%" + QString::number(gramas) + "g";
}

QString MontarMensagemAplipack(const QString& codigo, const QString& produto, int pecas, qint64 gramas)
{
    return "AB" + codigo + "X" + produto.rightJustified(6, '0') + "R" + Pecas(pecas) + "Y"
           + FormatarQuilos(gramas);
}

QString FormatarQuilos(qint64 gramas)
{
    return QString::number(static_cast<double>(gramas) / 1000.0, 'f', 2).rightJustified(5, '0');
}

QString SomarAoCodigo(const QString& codigo, int n)
{
    static const QRegularExpression digitosFinais("[0-9]+$");
    const QRegularExpressionMatch m = digitosFinais.match(codigo);
    if (!m.hasMatch())
        return {};
    const QString digitos = m.captured();
    const QString soma = QString::number(digitos.toLongLong() + n).rightJustified(digitos.size(), '0');
    if (soma.size() > digitos.size())
        return {};
    return codigo.left(m.capturedStart()) + soma;
}

QStringList PrepararMensagens(const TOpcoesSimulador& o)
{
    if (!o.arquivo.isEmpty())
        return LerArquivo(o.arquivo, o.quantidade);
    const int quantidade = o.quantidade > 0 ? o.quantidade : QuantidadeGeradaPadrao;
    return o.modo == TOpcoesSimulador::TModo::Torfresma ? GerarCaixas(o, quantidade)
                                                        : GerarMensagensAplipack(o, quantidade);
}
