// Framework classes; filled in with the framework.
