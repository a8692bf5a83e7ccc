// The catalogue, the vocabulary every input and output relies on.
#include "report/field_catalogue.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFieldCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void kind_of_each_field_data();
    void kind_of_each_field();
    void categories_in_order();
    void time_inputs_name_no_field();
};

void TestFieldCatalogue::kind_of_each_field_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kind");
    const std::array<std::pair<QStringView, FieldKind>, 16> expected{{
        {u"incident_date", FieldKind::Date},
        {u"incident_time", FieldKind::Time},
        {u"resident_name", FieldKind::SingleLine},
        {u"location", FieldKind::SingleLine},
        {u"reporter", FieldKind::SingleLine},
        {u"category", FieldKind::Category},
        {u"severity", FieldKind::SingleLine},
        {u"timeline", FieldKind::MultiLine},
        {u"initial_action", FieldKind::MultiLine},
        {u"family_contact", FieldKind::SingleLine},
        {u"medical_contact", FieldKind::SingleLine},
        {u"cause_person", FieldKind::MultiLine},
        {u"cause_staff", FieldKind::MultiLine},
        {u"cause_environment", FieldKind::MultiLine},
        {u"cause_system", FieldKind::MultiLine},
        {u"prevention_plan", FieldKind::MultiLine},
    }};
    QCOMPARE(FIELDS.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The catalogue's order is the order of the CSV columns: a row out of place is a fault.
        QCOMPARE(FIELDS[i].key, expected[i].first);
        QTest::addRow("%zu %s", i + 1, expected[i].first.toString().toUtf8().constData())
            << expected[i].first.toString() << int(expected[i].second);
    }
}

void TestFieldCatalogue::kind_of_each_field()
{
    QFETCH(QString, key);
    QFETCH(int, kind);
    const Field* field = find_field(key);
    QVERIFY(field);
    QCOMPARE(field->key, key);
    QCOMPARE(int(field->kind), kind);
}

void TestFieldCatalogue::categories_in_order()
{
    QCOMPARE(CATEGORIES.size(), 17u);
    QCOMPARE(CATEGORIES.front(), u"転倒");
    QCOMPARE(CATEGORIES.back(), u"その他");
    QCOMPARE(CATEGORIES[12], u"暴言・暴力");
}

void TestFieldCatalogue::time_inputs_name_no_field()
{
    // The time is gathered from its two inputs under TIME_KEY; the inputs' keys are no fields.
    QVERIFY(!find_field(HOUR_KEY));
    QVERIFY(!find_field(MINUTE_KEY));
    QCOMPARE(find_field(TIME_KEY)->kind, FieldKind::Time);
}

QTEST_APPLESS_MAIN(TestFieldCatalogue)
#include "test_field_catalogue.moc"
