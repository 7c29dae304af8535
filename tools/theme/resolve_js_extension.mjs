// Version 0.4.0 of the colour package has a few relative imports without the
// ".js" ending, which Node's ES module loader refuses; retry those with it.
export async function resolve(specifier, context, nextResolve) {
  try {
    return await nextResolve(specifier, context);
  } catch (error) {
    if (error?.code === 'ERR_MODULE_NOT_FOUND' && specifier.startsWith('.') && !specifier.endsWith('.js'))
      return nextResolve(`${specifier}.js`, context);
    throw error;
  }
}
