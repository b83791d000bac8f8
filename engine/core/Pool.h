#pragma once

#include <QHash>
#include <QString>

// Named objects, owned by the pool.
template <class T>
class Pool
{
public:
    Pool() = default;
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;

    virtual ~Pool()
    {
        for (T *object : std::as_const(m_objects))
            delete object;
        m_objects.clear();
    }

    T *get(const char *name) const
    {
        return m_objects.value(QString::fromLatin1(name), nullptr);
    }

    // False when the name is taken; the caller then keeps the object.
    bool add(const char *name, T *object)
    {
        const QString key = QString::fromLatin1(name);
        if (m_objects.contains(key))
            return false;
        m_objects.insert(key, object);
        return true;
    }

private:
    QHash<QString, T *> m_objects;
};
