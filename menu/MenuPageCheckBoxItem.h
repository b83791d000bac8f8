#pragma once

#include "menu/MenuPageItem.h"

// A check box: its "_yes" layer while on, its "_no" layer while off, whatever
// the hover focus; a click toggles it.
class MenuPageCheckBoxItem : public MenuPageItem
{
    Q_OBJECT

public:
    explicit MenuPageCheckBoxItem(QObject *parent = nullptr);

    PSDLayer *getCurrentLayer() override;
    void render() override;
    virtual void setCheckedLayer(PSDLayer *layer);
    virtual void setUncheckedLayer(PSDLayer *layer);
    virtual void toggle();

    void setChecked(bool checked);
    bool isChecked() const { return m_on; }

signals:
    void stateChanged();

public slots:
    void activated() override;
    void deactivated() override;

private:
    PSDLayer *m_onLayer;
    PSDLayer *m_offLayer;
    bool m_on;
};
